# The table of failing forms over every command (reports/command_failures.cpp).
# It registers commands through the fuzz target's filter, so it is linked the
# way fuzz.cmake links that target (which, sorting first, names the symbol).
if(NOT ZEMLO_REGISTER_SYMBOL)
  message(FATAL_ERROR "reports.cmake needs ZEMLO_REGISTER_SYMBOL from fuzz.cmake")
endif()
add_executable(command_failures ${CMAKE_CURRENT_SOURCE_DIR}/reports/command_failures.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_sandbox.cpp)
target_link_libraries(command_failures PRIVATE zemlo_core)
target_compile_definitions(command_failures PRIVATE "ZEMLO_REGISTER_SYMBOL=\"${ZEMLO_REGISTER_SYMBOL}\"")
target_link_options(command_failures PRIVATE "LINKER:--wrap=${ZEMLO_REGISTER_SYMBOL}")
add_test(NAME reports/command_failures COMMAND command_failures)
set_tests_properties(reports/command_failures PROPERTIES TIMEOUT 900)
