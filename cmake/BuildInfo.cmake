# Build information: the revision is read at every build, the rest when configuring.
string(TIMESTAMP TOVO_BUILD_TIME "%Y-%m-%dT%H:%M:%SZ" UTC)
cmake_host_system_information(RESULT _os_name QUERY OS_NAME)
cmake_host_system_information(RESULT _os_release QUERY OS_RELEASE)
cmake_host_system_information(RESULT _distro QUERY DISTRIB_PRETTY_NAME)
set(TOVO_BUILD_PLATFORM "${_distro} ${_os_name} ${_os_release} ${CMAKE_HOST_SYSTEM_PROCESSOR}")
set(TOVO_BUILD_COMPILER "${CMAKE_CXX_COMPILER_ID} C++ ${CMAKE_CXX_COMPILER_VERSION} / CMake ${CMAKE_VERSION}")

set(TOVO_BUILDINFO_HEADER ${CMAKE_BINARY_DIR}/generated/build_revision.h)
add_custom_target(tovo-build-revision
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${TOVO_BUILDINFO_HEADER}
          -P ${CMAKE_SOURCE_DIR}/cmake/BuildRevision.cmake
  BYPRODUCTS ${TOVO_BUILDINFO_HEADER}
  COMMENT "Reading the source revision"
  VERBATIM)
