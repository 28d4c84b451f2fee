# The console and process commands of the runner in a pseudo-terminal (keys,
# the pager, interrupts reaching only a child, an interactive shell) and as
# another user (elevation).
if(TARGET zemlo)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME syscommands/terminal
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/syscommands/commands_pty.py
              $<TARGET_FILE:zemlo>)
    set_tests_properties(syscommands/terminal PROPERTIES TIMEOUT 600 LABELS host)
  endif()
endif()
