# Plug-in libraries for the loader's tests, built beside the runner so that
# `lib NAME` finds them in the executable's folder.
set(TEST_PLUGIN_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/plugin/test_plugin.cpp)
foreach(kind_name 0:zemlo_testplug 1:zemlo_badexport 2:zemlo_bare 3:zemlo_varplug)
  string(REPLACE ":" ";" pair ${kind_name})
  list(GET pair 0 kind)
  list(GET pair 1 lib_name)
  add_library(${lib_name} MODULE ${TEST_PLUGIN_SOURCE})
  target_compile_definitions(${lib_name} PRIVATE TEST_PLUGIN_KIND=${kind})
  set_target_properties(${lib_name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden)
endforeach()

# A plug-in written in plain C that reaches the host routines by their plain
# names, and a check that both programs export every routine docs/linux.md
# promises to plug-ins.
add_library(zemlo_cplug MODULE ${CMAKE_CURRENT_SOURCE_DIR}/plugin/c_plugin.c)
set_target_properties(zemlo_cplug PROPERTIES PREFIX "" C_STANDARD 11 C_VISIBILITY_PRESET hidden)
target_link_libraries(zemlo_cplug PRIVATE ${CMAKE_DL_LIBS})
find_package(Python3 COMPONENTS Interpreter)
if(TARGET zemlo AND TARGET vennacot AND Python3_Interpreter_FOUND AND CMAKE_NM)
  add_test(NAME plugin/host_exports
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/plugin/host_exports.py ${CMAKE_NM}
            ${CMAKE_SOURCE_DIR}/docs/linux.md $<TARGET_FILE:zemlo> $<TARGET_FILE:vennacot>)
  set_tests_properties(plugin/host_exports PROPERTIES LABELS once)
endif()

# The drawing plug-in driven by scripts: headless with pixel checks of the
# canvas and of the screenshot written at `win close`, and once in a real
# window on a virtual X server.
if(TARGET zemlo AND TARGET zemlo_win)
  # A headless script and the pixels of the screenshot it leaves behind.
  function(add_headless_win_test name size)
    set(shot ${CMAKE_BINARY_DIR}/plugin_${name}.png)
    # No picture of an earlier run may stand in for this one's.
    add_test(NAME plugin/${name}_clean COMMAND ${CMAKE_COMMAND} -E rm -f ${shot})
    set_tests_properties(plugin/${name}_clean PROPERTIES FIXTURES_SETUP clean_${name})
    add_test(NAME plugin/${name}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_script_test.sh $<TARGET_FILE:zemlo>
              ${CMAKE_CURRENT_SOURCE_DIR}/plugin/${name}.zem)
    set_tests_properties(plugin/${name} PROPERTIES TIMEOUT 300 FIXTURES_SETUP shot_${name}
      FIXTURES_REQUIRED clean_${name}
      ENVIRONMENT "ZEMLO_WIN_HEADLESS=${size};ZEMLO_WIN_SCREENSHOT=${shot};SDL_AUDIODRIVER=dummy")
    add_test(NAME plugin/${name}_screenshot COMMAND $<TARGET_FILE:zemlo_win_png_probe> ${shot} ${size} ${ARGN})
    set_tests_properties(plugin/${name}_screenshot PROPERTIES FIXTURES_REQUIRED shot_${name})
  endfunction()
  add_headless_win_test(win_headless 1280x720 "16,12=#FFFF00" "24,12=#800000" "150,97=#1D480E"
    "150,96=#000000" "300,300=#FF0000" "401,405=#E8E5C4" "4,232=#C0C0C0")
  # A run that ends without closing the window still leaves its picture.
  add_headless_win_test(win_at_exit 320x200 "50,0=#FF0000" "50,1=#000000")
  find_program(XVFB_FOR_SCRIPTS Xvfb)
  if(XVFB_FOR_SCRIPTS)
    add_test(NAME plugin/win_real_window
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh 1280x720x24
              bash ${CMAKE_CURRENT_SOURCE_DIR}/run_script_test.sh $<TARGET_FILE:zemlo>
              ${CMAKE_CURRENT_SOURCE_DIR}/plugin/win_window.zem)
    set_tests_properties(plugin/win_real_window PROPERTIES TIMEOUT 300 LABELS host
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
endif()
