# The console in a pseudo-terminal and through pipes, driven by a probe program.
find_package(Python3 COMPONENTS Interpreter)
add_executable(console_probe ${CMAKE_CURRENT_SOURCE_DIR}/console/console_probe.cpp)
target_link_libraries(console_probe PRIVATE zemlo_core)
if(Python3_Interpreter_FOUND)
  add_test(NAME console/terminal
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/console/pty_driver.py
            $<TARGET_FILE:console_probe>)
  set_tests_properties(console/terminal PROPERTIES TIMEOUT 120)
endif()
