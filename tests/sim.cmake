# The real vennacot end to end: headless cases on the plug-in's virtual screen,
# real windows under a virtual X server of their own, a screensaver host's
# window, a display that goes away, and a screen too small for the picture.
# The pictures land in the build folder as sim_quiet.png and sim_movement.png.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET vennacot AND TARGET zemlo_win AND TARGET zemlo_win_png_probe AND Python3_Interpreter_FOUND)
  # The screensaver host's side: a window to hand over and its pixels read back.
  add_executable(sim_host_window sim/host_window.cpp)
  target_link_libraries(sim_host_window PRIVATE zemlo_win_draw X11::X11)

  set(SIM_DRIVER ${CMAKE_CURRENT_SOURCE_DIR}/sim/run_sim_tests.py)
  set(SIM_ARGS $<TARGET_FILE:vennacot> $<TARGET_FILE:zemlo_win_png_probe> ${CMAKE_BINARY_DIR}
               $<TARGET_FILE:sim_host_window>)
  # One CTest entry per group of cases, so that they run side by side. The
  # pictures are the normal build's to check (label `once`); the sanitizer
  # build runs the rest (label `host`: not the fast-path build's concern).
  foreach(triple Picture:picture:once NoDebris:no_debris:once Requests:requests:host
                 UserScripts:user_scripts:host Keys:keys:host)
    string(REPLACE ":" ";" triple ${triple})
    list(GET triple 0 group)
    list(GET triple 1 name)
    list(GET triple 2 label)
    add_test(NAME sim/${name} COMMAND ${Python3_EXECUTABLE} ${SIM_DRIVER} ${SIM_ARGS} ${group})
    set_tests_properties(sim/${name} PROPERTIES TIMEOUT 600 LABELS ${label})
  endforeach()
  find_program(XVFB_FOR_SIM Xvfb)
  if(XVFB_FOR_SIM)
    add_test(NAME sim/real_window
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh 1280x720x24
              ${Python3_EXECUTABLE} ${SIM_DRIVER} ${SIM_ARGS} RealWindow)
    add_test(NAME sim/host_window
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh 1280x720x24
              ${Python3_EXECUTABLE} ${SIM_DRIVER} ${SIM_ARGS} HostWindow)
    add_test(NAME sim/small_screen
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh 1024x768x24
              ${Python3_EXECUTABLE} ${SIM_DRIVER} ${SIM_ARGS} --small-screen)
    # Each case starts a virtual X server of its own, to end it under the program.
    add_test(NAME sim/lost_display
      COMMAND ${Python3_EXECUTABLE} ${SIM_DRIVER} ${SIM_ARGS} LostDisplay)
    # The X and SDL libraries keep memory to the end of the process.
    set_tests_properties(sim/real_window sim/host_window sim/small_screen sim/lost_display PROPERTIES
      TIMEOUT 600 LABELS host ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
endif()
