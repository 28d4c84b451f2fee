# The table of failing forms over every command (reports/command_failures.cpp).
# It registers commands through the fuzz target's filter, so it is linked the
# way fuzz.cmake links that target (which, sorting first, names the symbol).
if(NOT COMMAND zemlo_fuzz_wrapped)
  message(FATAL_ERROR "reports.cmake needs zemlo_fuzz_wrapped from fuzz.cmake")
endif()
add_executable(command_failures ${CMAKE_CURRENT_SOURCE_DIR}/reports/command_failures.cpp)
zemlo_fuzz_wrapped(command_failures)
add_test(NAME reports/command_failures COMMAND command_failures)
# Each case has a patience of its own; the whole table takes minutes in the
# checking build, many more on a busy two-processor machine.
set_tests_properties(reports/command_failures PROPERTIES TIMEOUT 1800)
