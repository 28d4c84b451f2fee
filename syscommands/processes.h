// Other programs and the process itself: exec (also @ and unknown commands
// under autoexec), shell, spawn, elevate, the rights and ids of the process,
// sleep, and the environment.
#pragma once

#include "engine/core/interp.h"

int zemloCommandExec(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandShell(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSpawn(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandElevate(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsElevated(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsAdmin(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPid(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSleep(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGetenv(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSetenv(zemloInterp *interp, int argc, char **argv, void *privdata);
