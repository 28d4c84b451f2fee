# Dialog, clipboard, screen and sound scripts, run as on a machine without a
# display (every dialog answers at once) and with the silent audio driver.
# NAME.env, when present, sets further variables for that script (one
# NAME=VALUE a line).
if(TARGET zemlo)
  file(GLOB DIALOG_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/*.zem)
  foreach(script ${DIALOG_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    get_filename_component(dir ${script} DIRECTORY)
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
    set_tests_properties(dialogs/${name} PROPERTIES TIMEOUT 60 ENVIRONMENT_MODIFICATION "${env_changes}")
  endforeach()
endif()
