// The dialog, clipboard, screen and sound commands.
#pragma once

#include "engine/core/interp.h"

// The handlers declared here share one signature, so one function-pointer type fits them all. The
// words come as argc and argv, and privdata is an untyped pointer whose meaning the declaration
// leaves open.
int zemloCommandMsgbox(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandInputbox(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGetFolder(zemloInterp *interp, int argc, char **argv, void *privdata);
// get_fileopen and get_filesave: the command name chooses.
int zemloCommandGetFileOpen(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandClipboard(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandScreen(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDoevents(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandBeep(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPlayWav(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStopWav(zemloInterp *interp, int argc, char **argv, void *privdata);
