// Branching and looping commands: if, on, switch, foreach, for, do, loop,
// floop, while, break and continue.
#pragma once

#include <string>
#include <vector>

struct zemloInterp;

int zemloCommandIf(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandOn(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSwitch(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandForeach(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFor(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDo(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLoop(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFloop(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandWhile(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandBreak(zemloInterp *interp, int argc, char **argv, void *privdata);

// 1 when text exists and holds only the characters + - . 0 (so "" and "0.0"
// are zero); a NULL text is not zero.
int zemloIsZeroString(const char *text);

// Splits the single-word body of `switch` into its label and body items.
std::vector<std::string> zemloSplitSwitchBody(const char *text);
