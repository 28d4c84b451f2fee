// The fuzz target's watch on failures: a failure that a command reports, or
// an allocation refused while it runs, must reach the script as a failure.
//
// Every built-in handler runs as a frame of the watch (fuzz_sandbox.cpp puts
// it there), and so does every script that zemloEval runs: the linker sends
// the program's calls of zemloEval and of zemloReportError through this unit
// (--wrap with their symbols, ZEMLO_EVAL_SYMBOL and ZEMLO_REPORT_SYMBOL).
// A report, or a refused allocation, marks the innermost frame. A handler so
// marked that returns 0 hands the mark on: to the handler that called it
// directly, or to the script that ran it. A script holding such a mark that
// runs anything further, or ends with 0, has taken the failure for a
// success; so has one that runs anything further after a handler gave it a
// code that ends a script (any but 0, return and break, which a bracketed
// command takes: an error, continue, exit, or a code of a script's own such
// as -1). A handler that runs anything further after a script of its own
// ended by exit or stop, which end every level, has passed them over (catch,
// cmdcount, is_mod, try and interp take them by design). The watch names the command and what
// it did on standard error and ends the program with kFailurePassed.
#pragma once

#include <stddef.h>

#include "engine/core/interp.h"

enum { kFailurePassed = 5 };

// Runs a built-in handler as a frame.
int fuzz_watch_handler(zemloInterp *interp, int argc, char **argv, zemloCmdFunc handler);

// Forgets the frames of an input that ended by an exception, before the next.
void fuzz_watch_begin_input();

// An allocation of n bytes was refused by the input's memory limit. Returns
// false when no frame is running (the text routines and the preprocessor's
// own work, which never need so much).
bool fuzz_watch_refused(size_t n);

// True when both wraps are in effect; false (with a message on standard
// error) when the program was linked without them.
bool fuzz_watch_active();

// For the watch's own test (zemlo_fuzz --with-probe FILE...): while set, each
// interpreter of the fuzz target gets the command `fuzz-probe`, which fails
// in the ways the watch must see: `fuzz-probe report` reports an error and
// returns 0, `fuzz-probe code N` returns the code N, `fuzz-probe allocate N`
// asks for N bytes and returns 0 whatever it got, `fuzz-probe twice SCRIPT`
// runs SCRIPT twice whatever its code and returns 0.
extern bool fuzz_watch_probe;
void fuzz_watch_add_probe(zemloInterp *interp);
