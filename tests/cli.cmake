# The interactive command loop of the runner in a pseudo-terminal and through pipes.
if(TARGET zemlo)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME cli/terminal
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/cli/loop_terminal.py
              $<TARGET_FILE:zemlo>)
    set_tests_properties(cli/terminal PROPERTIES TIMEOUT 600 LABELS host)
  endif()
endif()
