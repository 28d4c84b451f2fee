# Nesting far past every limit of the runner, in whichever build this is: the
# system's own message, a non-zero status, no crash and bounded memory.
if(TARGET zemlo)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME stress/deep_nesting
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/stress/deep_nesting.py $<TARGET_FILE:zemlo>)
    # The cases run four at a time; under the sanitizers the deepest take a while.
    set_tests_properties(stress/deep_nesting PROPERTIES TIMEOUT 600 PROCESSORS 4)
  endif()
endif()
