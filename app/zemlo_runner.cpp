// zemlo FILE [ARG...]: runs a Zemlo script file in a new interpreter, set up
// as the host program sets up its own.
//
// Exit status: the value given to `exit` when it is a number, 1 when the
// script ended with an uncaught error, otherwise 0.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numsyntax.h"
#include "platform/stack_guard.h"

namespace {

// Deep recursion (procs nested to the proc limit, long [..] chains) must end
// in an error message, not a crash: scripts run on a thread with room for it.
const size_t kEvalStackBytes = size_t(1) << 30;

bool read_whole_file(const char *path, std::string &out) {
    FILE *f = fopen(path, "rb");
    if (!f) return false;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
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

struct Prepare {
    char *script;
    const char *name;
    int code;
};

// #if and #exec run scripts too, so preprocessing gets the same stack room.
void prepare_script(void *p) {
    Prepare *prep = static_cast<Prepare *>(p);
    prep->code = zemloPreprocess(&prep->script, prep->name, 1, 1);
}

int exit_status(zemloInterp *interp, int code) {
    if (code == ZEMLO_EXIT) {
        const char *r = zemloResultText(interp);
        return is_integer(r) ? crt_atoi(r) : 0;
    }
    if (code == ZEMLO_OK || code == ZEMLO_RETURN) return 0;
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "zemlo: the interactive command loop is not available yet\n"
                        "usage: zemlo FILE [ARG...]\n");
        return 2;
    }
    std::string text;
    if (!read_whole_file(argv[1], text)) {
        fprintf(stderr, "zemlo: cannot read '%s'\n", argv[1]);
        return 1;
    }

    zemloInterp interp{};
    zemloInitInterp(&interp);
    zemloRegisterCommands(&interp, 0);
    // The script's argument list: a placeholder, the script file, its arguments.
    std::vector<char *> list;
    char placeholder[] = "";
    list.push_back(placeholder);
    for (int i = 1; i < argc; i++) list.push_back(argv[i]);
    zemloSetStartupVars(&interp, static_cast<int>(list.size()), list.data());

    // As the host does: the macro preprocessor, then the number literals. A
    // rejected script ends the run after the preprocessor's own message.
    char *script = NULL;
    heapstr_append(&script, text.c_str(), -1);
    if (!script) heapstr_append(&script, "", -1);
    Prepare prepare{script, argv[1], 0};
    run_on_large_stack(kEvalStackBytes, prepare_script, &prepare);
    script = prepare.script;
    if (prepare.code < 1) {
        heapstr_free(&script);
        fflush(stdout);
        zemloFreeInterp(&interp);
        return 1;
    }
    zemloConvertNumberLiterals(&script);
    text = script;
    heapstr_free(&script);

    Run run{&interp, text.c_str(), 0};
    run_on_large_stack(kEvalStackBytes, run_script, &run);
    int status = exit_status(&interp, run.code);
    fflush(stdout);
    zemloFreeInterp(&interp);
    return status;
}
