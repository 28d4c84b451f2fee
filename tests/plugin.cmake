# Plug-in libraries for the loader's tests, built beside the runner so that
# `lib NAME` finds them in the executable's folder.
set(TEST_PLUGIN_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/plugin/test_plugin.cpp)
foreach(kind_name 0:zemlo_testplug 1:zemlo_badexport 2:zemlo_bare)
  string(REPLACE ":" ";" pair ${kind_name})
  list(GET pair 0 kind)
  list(GET pair 1 lib_name)
  add_library(${lib_name} MODULE ${TEST_PLUGIN_SOURCE})
  target_compile_definitions(${lib_name} PRIVATE TEST_PLUGIN_KIND=${kind})
  set_target_properties(${lib_name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
endforeach()

# The drawing plug-in driven by scripts: headless with pixel checks of the
# canvas and of the screenshot written at `win close`, and once in a real
# window on a virtual X server.
if(TARGET zemlo AND TARGET zemlo_win)
  set(WIN_SHOT ${CMAKE_BINARY_DIR}/plugin_win_headless.png)
  add_test(NAME plugin/win_headless
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_script_test.sh $<TARGET_FILE:zemlo>
            ${CMAKE_CURRENT_SOURCE_DIR}/plugin/win_headless.zem)
  set_tests_properties(plugin/win_headless PROPERTIES TIMEOUT 60 FIXTURES_SETUP win_shot
    ENVIRONMENT "ZEMLO_WIN_HEADLESS=1280x720;ZEMLO_WIN_SCREENSHOT=${WIN_SHOT};SDL_AUDIODRIVER=dummy")
  add_test(NAME plugin/win_screenshot
    COMMAND $<TARGET_FILE:zemlo_win_png_probe> ${WIN_SHOT}
            1280x720 "16,12=#FFFF00" "24,12=#800000" "150,97=#1D480E" "150,96=#000000"
            "300,300=#FF0000" "401,405=#E8E5C4" "4,232=#C0C0C0")
  set_tests_properties(plugin/win_screenshot PROPERTIES FIXTURES_REQUIRED win_shot)
  find_program(XVFB_RUN_FOR_SCRIPTS xvfb-run)
  if(XVFB_RUN_FOR_SCRIPTS)
    add_test(NAME plugin/win_real_window
      COMMAND ${XVFB_RUN_FOR_SCRIPTS} -a -s "-screen 0 1280x720x24"
              bash ${CMAKE_CURRENT_SOURCE_DIR}/run_script_test.sh $<TARGET_FILE:zemlo>
              ${CMAKE_CURRENT_SOURCE_DIR}/plugin/win_window.zem)
    # One virtual X server at a time: xvfb-run picks its display number racily.
    set_tests_properties(plugin/win_real_window PROPERTIES TIMEOUT 60 RESOURCE_LOCK xvfb
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
endif()
