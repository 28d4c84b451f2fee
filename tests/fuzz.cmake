# The in-process fuzz target with its driver: fuzz.py runs it over seeded
# inputs in the sanitizer build (scripts/test-all.sh), and the kept corpus of
# inputs that once found faults replays here as a test in both builds.
# Every call of zemloRegisterCommand goes through the target's filter, which
# withholds the commands that reach outside the process (fuzz_sandbox.cpp);
# every call of zemloEval, of the held-script runs and of zemloReportError
# through the watch on failures (fuzz_failures.cpp); every malloc, calloc and realloc of the program
# through the input's memory limit (fuzz_memory.cpp). The symbols are the
# routines' (C++) link names; each wrap proves itself when the target starts.
set(ZEMLO_REGISTER_SYMBOL _Z20zemloRegisterCommandP11zemloInterpPKcPFiS0_iPPcPvES5_s)
set(ZEMLO_EVAL_SYMBOL zemloEval)
set(ZEMLO_REPORT_SYMBOL zemloReportError)
set(ZEMLO_HELD_SYMBOL _Z13zemloEvalHeldP11zemloInterpR15zemloHeldScript)
# The filter, the watch and the memory limit, linked into a program that
# runs scripts under them (the fuzz target, the table of failing forms).
function(zemlo_fuzz_wrapped target)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_sandbox.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_failures.cpp ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_memory.cpp)
  target_link_libraries(${target} PRIVATE zemlo_core)
  target_compile_definitions(${target} PRIVATE "ZEMLO_REGISTER_SYMBOL=\"${ZEMLO_REGISTER_SYMBOL}\""
    "ZEMLO_EVAL_SYMBOL=\"${ZEMLO_EVAL_SYMBOL}\"" "ZEMLO_REPORT_SYMBOL=\"${ZEMLO_REPORT_SYMBOL}\""
    "ZEMLO_HELD_SYMBOL=\"${ZEMLO_HELD_SYMBOL}\"")
  target_link_options(${target} PRIVATE "LINKER:--wrap=${ZEMLO_REGISTER_SYMBOL}"
    "LINKER:--wrap=${ZEMLO_EVAL_SYMBOL}" "LINKER:--wrap=${ZEMLO_REPORT_SYMBOL}"
    "LINKER:--wrap=${ZEMLO_HELD_SYMBOL}"
    "LINKER:--wrap=malloc" "LINKER:--wrap=calloc" "LINKER:--wrap=realloc")
endfunction()

add_executable(zemlo_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/zemlo_fuzz.cpp ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_main.cpp)
zemlo_fuzz_wrapped(zemlo_fuzz)

find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME fuzz/corpus
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz.py
            --driver $<TARGET_FILE:zemlo_fuzz> --runs 0)
  set_tests_properties(fuzz/corpus PROPERTIES TIMEOUT 600)
  # The harness itself, against a stand-in driver whose inputs say how they end.
  add_test(NAME fuzz/harness COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/harness_test.py)
  set_tests_properties(fuzz/harness PROPERTIES TIMEOUT 300 LABELS once)
  # The target's watch on failures, with the driver's own failing command.
  add_test(NAME fuzz/watch
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/watch_test.py $<TARGET_FILE:zemlo_fuzz>)
  set_tests_properties(fuzz/watch PROPERTIES TIMEOUT 600)
endif()
