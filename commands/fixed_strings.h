// Fixed-length string assignment (setl, setr, setc, mid: in place, never
// changing the value's length) and string building (randomstr, range,
// makestr, map).
#pragma once

#include "engine/core/interp.h"

int zemloCommandSetl(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSetr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSetc(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMid(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRandomstr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRange(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMakestr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMap(zemloInterp *interp, int argc, char **argv, void *privdata);
