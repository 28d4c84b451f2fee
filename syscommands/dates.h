// The date, time and clock commands.
#pragma once

#include "engine/interp.h"

int zemloCommandTimer(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTicks(zemloInterp *interp, int argc, char **argv, void *privdata);
