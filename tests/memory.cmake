# Scripts that run out of memory on purpose, each under a limit of about
# 2 GiB (see memory/run_limited.sh), and one that reads past a value's size.
if(TARGET zemlo)
  set(MEMORY_SANITIZED OFF)
  if(ZEMLO_SANITIZE)
    set(MEMORY_SANITIZED ON)
  endif()
  add_test(NAME memory/exhausted
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/memory/run_limited.sh ${MEMORY_SANITIZED} $<TARGET_FILE:zemlo>
            ${CMAKE_CURRENT_SOURCE_DIR}/memory/exhausted.zem)
  set_tests_properties(memory/exhausted PROPERTIES TIMEOUT 120)
  # A child's output past 2 GiB is refused while it is read: it takes the
  # memory of a value at its limit and some seconds, so only the plain build runs it,
  # and alone: beside the other tests on a busy machine it can pass its run's limit.
  if(NOT ZEMLO_SANITIZE)
    add_test(NAME memory/spawn_output_limit
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/run_script_test.sh $<TARGET_FILE:zemlo>
              ${CMAKE_CURRENT_SOURCE_DIR}/memory/spawn_output_limit.zem)
    set_tests_properties(memory/spawn_output_limit PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
  endif()
endif()
