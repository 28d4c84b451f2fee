// The process itself: elevation and rights, ids, sleep and the environment.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/cli.h"
#include "engine/core/errors.h"
#include "engine/eval/escapes.h"
#include "engine/vars/cmd_words.h"
#include "incw/accounts.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/privileges.h"
#include "platform/process_path.h"
#include "syscommands/processes.h"

namespace {

// Lets a script ask about and act on its own process: rights, ids, waiting and environment
// variables. The handlers are independent of each other and pass their answer through the
// interpreter's result. Questions and attempts that may fail answer "1" or "0" with return code 0,
// so the script has to look at the result.
const size_t kEnvTextMax = 256;

void set_flag(zemloInterp *interp, bool v) { zemloSetResult(interp, v ? "1" : "0", 0); }

}  // namespace

// Without words the elevated copy is handed the script that load or run keeps.
int zemloCommandElevate(zemloInterp *interp, int argc, char **argv, void *) {
    // Declared outside the if because argv may point at it until run_elevated has returned. The
    // script path is used only when the caller gave no words and a path is stored.
    char *words[3] = {argv[0], zemloLoadedScript.path, nullptr};
    if (argc < 2 && zemloLoadedScript.path[0]) {
        argc = 2;
        argv = words;
    }
    // A failed start shows only as "0" in the result; the command itself still returns 0.
    set_flag(interp, run_elevated(nullptr, argc, argv) != 0);
    return 0;
}

int zemloCommandIsElevated(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 1) return zemloArityError(interp, argc, argv);
    set_flag(interp, privileges_elevated());
    return 0;
}

int zemloCommandIsAdmin(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 1) return zemloArityError(interp, argc, argv);
    set_flag(interp, privileges_admin());
    return 0;
}

int zemloCommandPid(zemloInterp *interp, int, char **argv, void *) {
    char num[24];
    // One handler for two commands: called as exactly "pid" it gives the process id, under any
    // other name the thread id.
    snprintf(num, sizeof num, "%lu", strcmp(word_at(argv, 0), "pid") == 0 ? process_id() : thread_id());
    zemloSetResult(interp, num, -1);
    return 0;
}

int zemloCommandSleep(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    int32_t ms = crt_atol(argv[1]);
    os_sleep_ms(ms > 0 ? ms : 0);  // a negative time would never end
    zemloSetResult(interp, "1", 0);
    return 0;
}

int zemloCommandGetenv(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *value = env_get(argv[1]);
    // An unset variable and an empty one both end as an empty result. The escaped text is a heap
    // block owned here, so it is freed, but only after the result has been set from it.
    char *escaped = zemloEscape(value ? value : "");
    zemloSetResult(interp, escaped ? escaped : "", -1);
    free(escaped);
    return 0;
}

int zemloCommandSetenv(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *name = word_at(argv, 1), *value = word_at(argv, 2);
    // Counts the name, one joining character and the value. A name of 5 and a value of 250 make
    // 256 and pass; one character more is refused before the environment is touched.
    size_t length = strlen(name) + 1 + strlen(value);
    if (length > kEnvTextMax) return report_too_long(interp, argv, "Environment text", length, kEnvTextMax, "0");
    set_flag(interp, env_set(name, value));
    return 0;
}
