// Questions about commands and variables: defined, alias, is_list,
// is_array, chain, type, varname, and the variable listings walk and vars.
#pragma once

#include "engine/core/interp.h"

int zemloCommandDefined(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAlias(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsList(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsArray(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandChain(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandType(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandVarname(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandWalk(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandVars(zemloInterp *interp, int argc, char **argv, void *privdata);
