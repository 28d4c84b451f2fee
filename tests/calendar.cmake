# The date and clock commands against Python's calendar and time zones.
if(TARGET zemlo)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME calendar/oracle
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/calendar/oracle.py $<TARGET_FILE:zemlo>)
    set_tests_properties(calendar/oracle PROPERTIES TIMEOUT 600)
  endif()
endif()
