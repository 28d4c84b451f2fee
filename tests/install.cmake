# `cmake --install` into a temporary prefix, then the installed programs run
# from another folder.
if(TARGET vennacot AND TARGET zemlo AND TARGET zemlo_win)
  add_test(NAME install/prefix
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/run_install_test.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  set_tests_properties(install/prefix PROPERTIES TIMEOUT 120)
endif()
