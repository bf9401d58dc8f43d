# Libraries found through pkg-config, as imported targets PkgConfig::<NAME>.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(GLIBMM REQUIRED IMPORTED_TARGET glibmm-2.4 giomm-2.4)
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-3.0)
pkg_check_modules(CLUTTERGTK REQUIRED IMPORTED_TARGET clutter-gtk-1.0)
pkg_check_modules(GST REQUIRED IMPORTED_TARGET gstreamer-1.0)
pkg_check_modules(GMODULE REQUIRED IMPORTED_TARGET gmodule-2.0)

# Each area finds the further libraries it needs in a file of its own under cmake/deps/.
file(GLOB dep_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/deps/*.cmake)
foreach(f ${dep_files})
  include(${f})
endforeach()

if(TOVO_TESTS)
  find_package(GTest REQUIRED)
endif()
