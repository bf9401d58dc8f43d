# tovo_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s])
# Builds one GoogleTest program and registers it with CTest. Each run goes through
# tests/support/run-test, which gives it a private HOME, XDG folders and log folder.
set(TOVO_TEST_WRAPPER ${CMAKE_SOURCE_DIR}/tests/support/run-test)

function(tovo_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tovo-test-support ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main tovo-flags)
  add_test(NAME ${name} COMMAND ${TOVO_TEST_WRAPPER} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TOVO_BUILD_DIR=${CMAKE_BINARY_DIR};TOVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
