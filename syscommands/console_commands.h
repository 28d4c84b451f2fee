// Console commands: keys, colours and the screen, and the console window.
#pragma once

#include "engine/core/interp.h"

// Keys and line input.
int zemloCommandInkey(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGetkey(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandWaitkey(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPause(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandInput(zemloInterp *interp, int argc, char **argv, void *privdata);

// Colours and the screen.
int zemloCommandClreol(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandNewline(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTextcolor(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCls(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGotoxy(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandBox(zemloInterp *interp, int argc, char **argv, void *privdata);

// The console window and buffer.
int zemloCommandConsole(zemloInterp *interp, int argc, char **argv, void *privdata);
