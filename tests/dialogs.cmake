# Dialog, clipboard, screen and sound scripts, run as on a machine without a
# display (every dialog answers at once) and with the silent audio driver.
# NAME.env, when present, sets further variables for that script (one
# NAME=VALUE a line).
if(TARGET zemlo)
  file(GLOB DIALOG_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/*.zem)
  foreach(script ${DIALOG_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    get_filename_component(dir ${script} DIRECTORY)
    if(NOT EXISTS ${dir}/${name}.out)
      continue()
    endif()
    set(env_changes "DISPLAY=unset:" "WAYLAND_DISPLAY=unset:" "SDL_VIDEODRIVER=unset:"
                    "ZEMLO_WIN_HEADLESS=unset:" "SDL_AUDIODRIVER=set:dummy")
    if(EXISTS ${dir}/${name}.env)
      file(STRINGS ${dir}/${name}.env extra)
      foreach(line ${extra})
        string(REGEX REPLACE "^([^=]*)=(.*)$" "\\1=set:\\2" change "${line}")
        list(APPEND env_changes "${change}")
      endforeach()
    endif()
    add_test(NAME dialogs/${name}
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_script_test.sh $<TARGET_FILE:zemlo> ${script})
    set_tests_properties(dialogs/${name} PROPERTIES TIMEOUT 300 ENVIRONMENT_MODIFICATION "${env_changes}")
  endforeach()

  # Without a display but on a terminal, the dialogs are asked on the console.
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME dialogs/console_dialogs
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/console_dialogs.py
              $<TARGET_FILE:zemlo> ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/console_dialogs.zem)
    set_tests_properties(dialogs/console_dialogs PROPERTIES TIMEOUT 600 LABELS host)
  endif()
endif()

# The SDL message box, the program's own dialog window and the clipboard on a
# real X display of their own, answered by a probe that types into them.
find_package(X11)
find_program(XVFB_FOR_DIALOGS Xvfb)
if(XVFB_FOR_DIALOGS AND X11_Xtst_FOUND)
  add_executable(dialogs_xvfb_probe ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/xvfb_probe.cpp)
  target_link_libraries(dialogs_xvfb_probe PRIVATE zemlo_core X11::X11 X11::Xtst Threads::Threads)
  # A virtual X server of its own that does not reset between the dialogs.
  add_test(NAME dialogs/xvfb_dialogs_and_clipboard
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh 1280x720x24 $<TARGET_FILE:dialogs_xvfb_probe>)
  # SDL's X11 helpers keep process-lifetime blocks, so leaks are checked by the
  # headless tests only.
  set_tests_properties(dialogs/xvfb_dialogs_and_clipboard PROPERTIES TIMEOUT 600 LABELS host
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()
