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
