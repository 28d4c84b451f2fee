# The benchmark workloads at their small sizes: zemlo's output (and tclsh's,
# where tclsh is installed) must be the expected one. Nothing is timed here.
if(TARGET zemlo)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME bench/tiny_outputs
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/bench/run --check --zemlo $<TARGET_FILE:zemlo>)
    set_tests_properties(bench/tiny_outputs PROPERTIES TIMEOUT 600)
  endif()
endif()
