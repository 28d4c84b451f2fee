// General read and write of a variable by name, reference resolution, and the
// commands set (also = and variable), upvar, uplevel, unwrap and util.
#pragma once

#include <string>

#include "engine/core/interp.h"

int zemloSetOrGetVar(zemloInterp *interp, const char *name, const char *value, short report);
const char *zemloResolveVarRef(zemloInterp *interp, const char *word);
// The key of name(sub) as written: without the double quotes around it, and
// with each "\ " read as a blank.
std::string zemloElementSubscript(const std::string &written);

int zemloCommandSet(zemloInterp *interp, int argc, char **argv, void *privdata);
// zemloCommandSet with the variable named by argv[1] looked up through memo,
// kept by the caller for that very name (zemloGetVarMemo).
int zemloSetWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo);
int zemloCommandUpvar(zemloInterp *interp, int argc, char **argv, void *privdata);
// What `upvar @0 name name` does, for `global`, when run inside a proc for a
// plain name (no option word, "::" or element) that the running frame holds
// no variable of: 0 when linked, 1 when memory ran out. -1, having done
// nothing, for every other case, which the command itself is to run.
int zemloLinkGlobal(zemloInterp *interp, const char *name);
int zemloCommandUplevel(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUnwrap(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUtil(zemloInterp *interp, int argc, char **argv, void *privdata);
