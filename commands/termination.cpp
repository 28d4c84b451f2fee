// die, exit, stop, halt/resume and vwait: ending a run, the debugger's halt
// and waiting for a variable.
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <thread>

#include "commands/flow_util.h"
#include "commands/subroutines.h"
#include "engine/zemlo.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"

int zemloCommandDie(zemloInterp *interp, int argc, char **argv, void *)
{
    int first_option = argc;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "-code")) {
            if (i + 1 < argc) zemloSetResult(interp, argv[i + 1], 0);
            if (i < first_option) first_option = i;
        }
    }
    if (argc > 1 && first_option > 1) {
        zemloUnescapeCrLfTab(argv[1]);
        printf("%s\r\n", argv[1]);
    }
    reset_text_attr();
    return 5;
}

int zemloCommandExit(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc > 1) zemloSetResult(interp, argv[1], 0);
    return 5;
}

int zemloCommandStop(zemloInterp *, int, char **, void *)
{
    return 6;
}

int zemloCommandHalt(zemloInterp *, int, char **argv, void *)
{
    if (equal_nocase(flow::bare_name(argv[0]), "resume")) zemlo_single_step = 0;
    else if (opt_breakpoint) zemlo_single_step = 1;
    return 0;
}

int zemloCommandVwait(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int timeout = argc > 2 ? crt_atoi(argv[2]) : 0;
    // One thread and no event queue: nothing can change the variable while we
    // wait, so without a time-out waiting would never end.
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        zemloVar *v = zemloGetVar(interp, argv[1], -1);
        if (v && v->changed) break;
        if (timeout <= 0) break;
        auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (waited.count() >= timeout) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    zemloSetResult(interp, "1", 0);
    return 0;
}
