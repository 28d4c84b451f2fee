// A command handler run as a command: a failure it reported itself is its
// failure, whatever code it hands back.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <new>
#include <stdexcept>

#include "engine/core/errors.h"
#include "engine/core/interp.h"
#include "incw/heapstr.h"

// Calls handler. When the handler itself reported an error (not a nested
// script it ran, whose failures it may catch, as `catch` does) and then
// returns 0, the answer is 1: a report handed to on_error or dropped while
// on_error runs makes zemloReportError answer 0, and that 0 is no success.
int zemloRunHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv,
                    void *privdata);

// Nonzero while every handler call goes through zemloCallCheckedHandler: while
// a library has registered handlers.
enum { ZEMLO_CHECK_PLUGINS = 1 };
extern unsigned char zemlo_handler_checks;

// Calls handler and gives its code, as every caller of a handler it found in
// the command table must: a library's handler runs as a raw writer
// (engine/vars/kept_forms.h), since it may write variable records directly. While
// no library's handler is registered (zemlo_handler_checks is 0), that is a
// plain call.
extern bool zemlo_plugin_handlers_known;
// True for a handler that a loaded library registered as a command
// (engine/plugin.cpp). Such a handler may write variable records directly
// (engine/vars/kept_forms.h); callers run handlers through zemloCallHandler.
bool zemloFindPluginHandler(zemloCmdFunc handler);
int zemloCallCheckedHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata);
inline int zemloCallHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    if (zemlo_handler_checks) return zemloCallCheckedHandler(interp, handler, argc, argv, privdata);
    return handler(interp, argc, argv, privdata);
}

// Every error report tells this unit, so that the handler it belongs to fails.
void zemloNoteReport(void);

// The handlers running as commands, innermost first, each with the eval
// nesting its own code runs at (so that a report tells whose it is). Inline,
// with the guarded call below, because every command's dispatch passes here.
struct ZemloHandlerRun {
    ZemloHandlerRun *outer;
    int32_t eval_depth;
    bool reported;
    // Exit or stop (5, 6) that a command run inside this one ended with, and
    // that command's result (a heap copy, or NULL): both end every level, so
    // this one ends so too, whatever code its handler makes of it.
    int32_t ending;
    char *ending_result;
};
extern ZemloHandlerRun *zemlo_innermost_run;

// A command inside the handler now running (run, or the innermost when run
// is NULL) ended with code, exit or stop, leaving the interpreter's result.
void zemloNoteEnding(zemloInterp *interp, ZemloHandlerRun *run, int code);
// The exit or stop that a command inside the handler now running ended
// with, or 0: the handler ends with it and runs nothing more, and what it
// reports meanwhile is no failure of its own but the end of the run.
inline int zemloPendingEnding(void) { return zemlo_innermost_run ? zemlo_innermost_run->ending : 0; }
// The code a handler run so gives instead of its own, with the result put back.
int zemloPassEnding(zemloInterp *interp, ZemloHandlerRun &run, int code);

// zemloEval(interp, script, 0) for a handler that takes the code the script
// ends with, exit and stop among them, as `catch` takes every code and a
// child interpreter or a command loop ends with it: they go no further up
// than that handler, which passes on by its own code what it does not take.
int zemloEvalTakingEndings(zemloInterp *interp, const char *script);

// zemloRunHandler with the eval nesting given.
inline __attribute__((always_inline)) int zemloRunRecorded(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata,
                            int32_t eval_depth) {
    ZemloHandlerRun run{zemlo_innermost_run, eval_depth, false, 0, nullptr};
    struct Innermost {
        ZemloHandlerRun &run;
        explicit Innermost(ZemloHandlerRun &r) : run(r) { zemlo_innermost_run = &run; }
        ~Innermost() {
            zemlo_innermost_run = run.outer;
            if (__builtin_expect(run.ending_result != nullptr, 0)) free(run.ending_result);
        }
        Innermost(const Innermost &) = delete;
        Innermost &operator=(const Innermost &) = delete;
    } scope(run);
    int code = zemloCallHandler(interp, handler, argc, argv, privdata);
    if (__builtin_expect(run.ending != 0, 0)) code = zemloPassEnding(interp, run, code);
    else if (code == 0 && run.reported) code = 1;
    if (__builtin_expect(zemloEndsEveryLevel(code), 0) && run.outer) zemloNoteEnding(interp, run.outer, code);
    return code;
}

// What the guarded call reports when the handler ran out of memory or past
// a value's limit: failed is a HEAPSTR_ code, or 0 for a std::length_error
// caught (zemloCallGuarded, engine/core/value_limits.h).
int zemloGuardedFailure(zemloInterp *interp, char **argv, int code, int failed, uint64_t reports);
int zemloGuardedCaught(zemloInterp *interp, char **argv, bool too_long);

// zemloCallGuardedAt when the flag is set as the handler starts: it is
// cleared for the handler and put back after.
int zemloCallGuardedFlagged(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata,
                            int32_t eval_depth);

// zemloCallGuarded with the eval nesting given.
inline __attribute__((always_inline)) int zemloCallGuardedAt(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata,
                              int32_t eval_depth) {
    // A failure that a command inside this one met was reported there; the
    // flag is this command's own while it runs, and the caller's again after.
    // It is almost always clear on both sides, so only a set flag costs a store.
    if (__builtin_expect(heapstr_alloc_failed != 0, 0))
        return zemloCallGuardedFlagged(interp, handler, argc, argv, privdata, eval_depth);
    const uint64_t reports = zemlo_report_serial;
    int code;
    try {
        code = zemloRunRecorded(interp, handler, argc, argv, privdata, eval_depth);
    } catch (const std::bad_alloc &) {
        code = zemloGuardedCaught(interp, argv, false);
    } catch (const std::length_error &) {
        code = zemloGuardedCaught(interp, argv, true);
    }
    const int failed = heapstr_alloc_failed;
    if (__builtin_expect(failed == 0, 1)) return code;
    heapstr_alloc_failed = 0;
    return zemloGuardedFailure(interp, argv, code, failed, reports);
}
