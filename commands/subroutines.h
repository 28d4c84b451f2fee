// Commands that run scripts and transfer control: eval, expand, pipe, K,
// apply, after, call, source, interp, sub, gosub, goto, goto_block, die,
// exit, stop, halt/resume and vwait.
#pragma once

// Declares command handlers with one shared signature, in which argv[0] is the command's own name
// and the return value is a code that can end the run.
struct zemloInterp;

int zemloCommandEval(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandExpand(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPipe(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandK(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandApply(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAfter(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCall(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSource(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandInterp(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSub(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGosub(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGoto(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGotoBlock(zemloInterp *interp, int argc, char **argv, void *privdata);
// Prints argv[1] unless that is -code; the word after -code becomes the result. Returns 5.
int zemloCommandDie(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandExit(zemloInterp *interp, int argc, char **argv, void *privdata);
// Returns 6 and leaves the result alone.
int zemloCommandStop(zemloInterp *interp, int argc, char **argv, void *privdata);
// Tells resume from halt by argv[0]; halt starts single stepping only when opt_breakpoint is set.
int zemloCommandHalt(zemloInterp *interp, int argc, char **argv, void *privdata);
// Looks every 10 ms until the variable is changed or the time-out passes; without a time-out it
// looks once.
int zemloCommandVwait(zemloInterp *interp, int argc, char **argv, void *privdata);
