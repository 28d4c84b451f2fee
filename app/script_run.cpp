/*
 * Runs the preprocessor and the evaluator through run_on_large_stack, which takes a plain function
 * and a void pointer. Each call therefore packs its arguments into a struct on the caller's stack,
 * and the worker function writes its result code back into the same struct, where it is read once
 * the call returns.
 */
#include "app/script_run.h"

#include <stddef.h>

#include "engine/preprocess/preprocess.h"
#include "engine/zemlo.h"
#include "platform/stack_guard.h"

namespace {

// 2 to the power 30 bytes, which is 1 GiB.
const size_t kEvalStackBytes = size_t(1) << 30;

struct Prepare {
    char **script;
    const char *name;
    int code;
};

void prepare_script(void *p) {
    Prepare *prep = static_cast<Prepare *>(p);
    prep->code = zemloPreprocess(prep->script, prep->name, 1, 1);
}

struct Run {
    zemloInterp *interp;
    const char *script;
    int code;
};

void run_script(void *p) {
    Run *run = static_cast<Run *>(p);
    try {
        run->code = zemloEval(run->interp, run->script, 0);
    } catch (...) {
        // Reported where it was caught (memory exhausted, for one); the run fails.
        run->code = ZEMLO_ERROR;
    }
}

}  // namespace

int preprocess_on_large_stack(char **script, const char *name) {
    Prepare prep{script, name, 0};
    run_on_large_stack(kEvalStackBytes, prepare_script, &prep);
    return prep.code;
}

int eval_on_large_stack(zemloInterp *interp, const char *script) {
    Run run{interp, script, ZEMLO_OK};
    run_on_large_stack(kEvalStackBytes, run_script, &run);
    return run.code;
}
