# Tables of short scripts, each run on its own by the runner (see script_cases.py).
if(TARGET zemlo)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    file(GLOB CASE_TABLES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*/*.cases.py)
    foreach(table ${CASE_TABLES})
      get_filename_component(dir ${table} DIRECTORY)
      get_filename_component(group ${dir} NAME)
      get_filename_component(name ${table} NAME)
      string(REGEX REPLACE "\\.cases\\.py$" "" name ${name})
      add_test(NAME cases/${group}/${name}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/script_cases.py
                $<TARGET_FILE:zemlo> ${table})
      set_tests_properties(cases/${group}/${name} PROPERTIES TIMEOUT 900)
    endforeach()
  endif()
endif()
