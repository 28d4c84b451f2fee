# Scripts that run out of memory on purpose, each under a limit of about
# 2 GiB (see memory/run_limited.sh). A child's output past a value's size is
# refused under a small limit by tests/unit/child_output_test.cpp.
if(TARGET zemlo)
  set(MEMORY_SANITIZED OFF)
  if(ZEMLO_SANITIZE)
    set(MEMORY_SANITIZED ON)
  endif()
  add_test(NAME memory/exhausted
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/memory/run_limited.sh ${MEMORY_SANITIZED} $<TARGET_FILE:zemlo>
            ${CMAKE_CURRENT_SOURCE_DIR}/memory/exhausted.zem)
  set_tests_properties(memory/exhausted PROPERTIES TIMEOUT 300)
endif()
