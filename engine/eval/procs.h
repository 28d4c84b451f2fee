// Script-defined commands: proc, the proc invoker, return and level.
#pragma once

#include <stdint.h>

#include "engine/core/interp.h"

// Nesting limit of proc calls.
extern int32_t zemlo_max_proc_level;

int zemloCommandProc(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCallProc(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandReturn(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLevel(zemloInterp *interp, int argc, char **argv, void *privdata);
