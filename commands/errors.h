// Error handling (try, catch, error), the checking command assert and the
// assignment command let.
#pragma once

struct zemloInterp;

int zemloCommandTry(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCatch(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandError(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAssert(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLet(zemloInterp *interp, int argc, char **argv, void *privdata);
