# Libraries found through pkg-config, as imported targets PkgConfig::<NAME>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Some .pc files (gmodule-2.0, libsoup-2.4) add -Wl,--export-dynamic, which makes every
# executable export all its own symbols: thousands of them, bound at each start, that
# nothing looks up (no GtkBuilder signal autoconnection, no dlsym on the program).
# Dropped from the imported target where it is made.
function(tovo_drop_export_dynamic target)
  get_target_property(options ${target} INTERFACE_LINK_OPTIONS)
  if(options)
    list(FILTER options EXCLUDE REGEX "^(-Wl,--export-dynamic|-Wl,-E|-rdynamic)$")
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_OPTIONS "${options}")
  endif()
endfunction()

# The headers and compile flags of an imported library without linking it, for a library
# the code opens itself when first needed (base/lazy_library.hpp).
function(tovo_use_headers_only target scope imported)
  target_include_directories(${target} ${scope}
    $<TARGET_PROPERTY:${imported},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(${target} ${scope}
    $<TARGET_PROPERTY:${imported},INTERFACE_COMPILE_OPTIONS>)
endfunction()

pkg_check_modules(GLIBMM REQUIRED IMPORTED_TARGET glibmm-2.4 giomm-2.4)
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-3.0)
pkg_check_modules(CLUTTERGTK REQUIRED IMPORTED_TARGET clutter-gtk-1.0)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0)
pkg_check_modules(GMODULE REQUIRED IMPORTED_TARGET gmodule-2.0)
tovo_drop_export_dynamic(PkgConfig::GMODULE)

# Each area finds the further libraries it needs in a file of its own under cmake/deps/.
file(GLOB dep_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/deps/*.cmake)
foreach(f ${dep_files})
  include(${f})
endforeach()

if(TOVO_TESTS)
  find_package(GTest REQUIRED)
endif()
