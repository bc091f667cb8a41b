# zeb_discover_tests(TARGET [DISCOVERY_TIMEOUT s] [WORKING_DIRECTORY dir]
#                    [EXTRA_ARGS ...] [PROPERTIES ...])
# GoogleTest's discovery on the build machine: one CTest test per case. A
# cross build cannot list the cases at build time, and every program start
# under the emulator (wine) costs a good part of a second, so there each
# test program runs as one test, all its cases in one process.
include(GoogleTest)

function(zeb_discover_tests target)
  if(NOT CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} ${ARGN})
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;DISCOVERY_TIMEOUT" "EXTRA_ARGS;PROPERTIES")
  add_test(NAME ${target} COMMAND ${target} ${arg_EXTRA_ARGS} WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  if(arg_PROPERTIES)
    set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
