# The http command against loopback servers that the driver starts.
if(TARGET zemlo)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME http/loopback
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/http/loopback.py $<TARGET_FILE:zemlo>)
    set_tests_properties(http/loopback PROPERTIES TIMEOUT 600)
  endif()
endif()
