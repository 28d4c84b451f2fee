# zemlo and vennacot on a bare machine: an X server of each case's own that
# resets when its last client leaves, no sound card, no desktop session. Every
# screen query must see the screen and nothing may reach standard error.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET zemlo AND TARGET vennacot AND TARGET zemlo_win AND Python3_Interpreter_FOUND)
  add_test(NAME bare_machine/quiet_and_steady
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/bare_machine/run_bare_machine_tests.py
            $<TARGET_FILE:zemlo> $<TARGET_FILE:vennacot>)
  # The X, SDL and sound libraries keep memory to the end of the process.
  set_tests_properties(bare_machine/quiet_and_steady PROPERTIES TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()
