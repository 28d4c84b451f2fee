// Array variables: element reads and writes by name and by reference text,
// integer-indexed filling, locking, and removal of a whole array.
#pragma once

#include "engine/interp.h"
#include "engine/variables.h"

int zemloGetArrayElement(zemloInterp *interp, const char *name, const char *subscript, char **out,
                         short nocase);
int zemloGetArrayElementRef(zemloInterp *interp, const char *ref, char **out, short nocase);
char *zemloResolveArrayRef(zemloInterp *interp, const char *text);
int zemloSetArrayElement(zemloInterp *interp, const char *name, const char *subscript,
                         const char *value, short const_flag, short static_flag, short nocase);
int zemloSetArrayElementRef(zemloInterp *interp, const char *ref, const char *value,
                            short const_flag, short static_flag, short nocase);
zemloVar *zemloFindArrayVarRef(zemloInterp *interp, const char *ref);
int zemloSetVarConst(zemloInterp *interp, const char *name);
int zemloUnlockVar(zemloInterp *interp, const char *name);
int zemloSetArrayNocase(zemloInterp *interp, const char *name);
// Stores the items of a list under the integer subscripts base, base+1, ...;
// *count receives the number stored.
int zemloArraySetInt(zemloInterp *interp, const char *name, const char *list, int *count,
                     long base, short const_flag, short nocase);
int zemloUnsetArrayVar(zemloInterp *interp, const char *name);
