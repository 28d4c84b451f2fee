# The folders stand in layers that include and call only downward
# (scripts/check-layers.py): one test reads every include of the sources, the
# other the symbols of the built layer libraries.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME layers/includes
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-layers.py ${CMAKE_SOURCE_DIR})
  add_test(NAME layers/calls
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-layers.py
            --symbols $<TARGET_FILE_DIR:zemlo_engine>)
  set_tests_properties(layers/includes layers/calls PROPERTIES TIMEOUT 300 LABELS once)
endif()
# Only the engine's value and variable units write a record's value
# (scripts/check-value-writes.py): the tree has no other writer, and the
# fixture's writers are all found.
if(Python3_Interpreter_FOUND)
  add_test(NAME layers/value_writes
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-value-writes.py ${CMAKE_SOURCE_DIR})
  add_test(NAME layers/value_writes_found
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-value-writes.py
            ${CMAKE_CURRENT_SOURCE_DIR}/layers_fixture/value_writes)
  set_tests_properties(layers/value_writes_found PROPERTIES
    PASS_REGULAR_EXPRESSION "^commands/writer.cpp:3:.*commands/writer.cpp:9:[^\n]*\n7 direct write")
  set_tests_properties(layers/value_writes layers/value_writes_found PROPERTIES TIMEOUT 120)
endif()
