# The real vennacot end to end: headless cases, real windows under a virtual X
# server, and a screen too small for the picture. Pictures land in the build
# folder as sim_quiet.png and sim_movement.png.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET vennacot AND TARGET zemlo_win AND Python3_Interpreter_FOUND)
  set(SIM_DRIVER ${CMAKE_CURRENT_LIST_DIR}/run_sim_tests.py)
  set(SIM_ARGS $<TARGET_FILE:vennacot> $<TARGET_FILE:zemlo_win_png_probe> ${CMAKE_BINARY_DIR})
  add_test(NAME sim/headless
    COMMAND ${Python3_EXECUTABLE} ${SIM_DRIVER} ${SIM_ARGS} Picture Requests UserScripts Keys)
  set_tests_properties(sim/headless PROPERTIES TIMEOUT 600)
  find_program(XVFB_RUN_FOR_SIM xvfb-run)
  if(XVFB_RUN_FOR_SIM)
    add_test(NAME sim/real_window
      COMMAND ${XVFB_RUN_FOR_SIM} -a -s "-screen 0 1280x720x24"
              ${Python3_EXECUTABLE} ${SIM_DRIVER} ${SIM_ARGS} RealWindow)
    add_test(NAME sim/small_screen
      COMMAND ${XVFB_RUN_FOR_SIM} -a -s "-screen 0 1024x768x24"
              ${Python3_EXECUTABLE} ${SIM_DRIVER} ${SIM_ARGS} --small-screen)
    # One virtual X server at a time: xvfb-run picks its display number racily.
    set_tests_properties(sim/real_window sim/small_screen PROPERTIES TIMEOUT 300 RESOURCE_LOCK xvfb
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
endif()
