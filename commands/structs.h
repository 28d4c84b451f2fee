// The struct and operator-like commands, and the making of structs. What the
// engine reads and removes of them is in engine/vars/struct_vars.h.
#pragma once

#include "engine/core/interp.h"
#include "engine/vars/struct_vars.h"
#include "engine/vars/variables.h"

// Cuts a field list into field texts ("name size"); returns the count.
int zemloParseStructFields(const char *text, char ***fields);
// Makes the struct variable and its members; returns the block address, or 0.
int64_t zemloStructCreateVars(zemloInterp *interp, const char *name, long total, int count,
                              char **fields, const char *init);

int zemloCommandStruct(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloStructElements(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandNew(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStructPut(zemloInterp *interp, int argc, char **argv, void *privdata);   // =>
int zemloCommandStructItem(zemloInterp *interp, int argc, char **argv, void *privdata);  // ->
// Their direct entries (commands/direct_entries.h): memo is the site's for
// the member text, where the field it was found to name is remembered.
int zemloStructPutWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo);
int zemloStructItemWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo);
int zemloCommandStructDereference(zemloInterp *interp, int argc, char **argv,
                                  void *privdata);                                       // =>>
int zemloCommandStructCompare(zemloInterp *interp, int argc, char **argv, void *privdata);  // <=>
int zemloCommandSubstEval(zemloInterp *interp, int argc, char **argv, void *privdata);      // @>
