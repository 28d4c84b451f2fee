// Raw memory by decimal address (malloc, free, memset, memcpy through one
// handler told apart by its name; sysfree) and four small text commands
// (tab, filter, content, sc).
#pragma once

#include "engine/core/interp.h"

int zemloCommandMalloc(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSysfree(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTab(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFilter(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandContent(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSc(zemloInterp *interp, int argc, char **argv, void *privdata);
