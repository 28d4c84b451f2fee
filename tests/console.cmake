# The console in a pseudo-terminal and through pipes, driven by a probe program.
find_package(Python3 COMPONENTS Interpreter)
add_executable(console_probe ${CMAKE_CURRENT_SOURCE_DIR}/console/console_probe.cpp)
target_link_libraries(console_probe PRIVATE zemlo_core)
# A loaded library finds the key queue by name, so the probe exports its symbols.
set_target_properties(console_probe PROPERTIES ENABLE_EXPORTS ON)
add_library(key_pusher MODULE ${CMAKE_CURRENT_SOURCE_DIR}/console/key_pusher.cpp)
target_link_libraries(key_pusher PRIVATE ${CMAKE_DL_LIBS})
if(Python3_Interpreter_FOUND)
  add_test(NAME console/terminal
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/console/pty_driver.py
            $<TARGET_FILE:console_probe> $<TARGET_FILE:key_pusher>)
  set_tests_properties(console/terminal PROPERTIES TIMEOUT 600 LABELS host)
endif()
