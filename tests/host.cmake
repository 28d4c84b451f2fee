# The host program's command line, INI file, report and exit codes, driven
# through the real executable with a temporary home folder.
if(TARGET vennacot)
  add_vennacot_host(vennacot_probe ${CMAKE_CURRENT_SOURCE_DIR}/host/probe.zem)
  add_test(NAME host/command_line
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/host/run_host_tests.sh
            $<TARGET_FILE:vennacot> $<TARGET_FILE:vennacot_probe>)
  set_tests_properties(host/command_line PROPERTIES TIMEOUT 600 LABELS host)

  add_executable(host_unit_tests host/host_arguments_test.cpp
    ${CMAKE_SOURCE_DIR}/app/host_config.cpp ${CMAKE_SOURCE_DIR}/app/help_text.cpp
    ${CMAKE_SOURCE_DIR}/app/saver_window.cpp)
  target_link_libraries(host_unit_tests PRIVATE zemlo_core GTest::gtest GTest::gtest_main)
  gtest_discover_tests(host_unit_tests DISCOVERY_TIMEOUT 60)
endif()
