// Structs: a named block of memory in fixed-size fields, each field a variable
// of its own (kind field) holding its address. The struct and operator-like
// commands, and what the engine uses to read fields and remove structs.
#pragma once

#include "engine/interp.h"
#include "engine/variables.h"

int zemloStructUnset(zemloInterp *interp, const char *name, int complain);
// A new heap copy of a member's field text, or NULL where `->` would report.
char *resolveStructMember(zemloInterp *interp, const char *structname, const char *member);
// Text of a field variable (kind field): its bytes up to the first NUL, never
// past its size; a new heap string ("" when the address is refused).
char *zemloFieldText(zemloVar *field);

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
int zemloCommandStructDereference(zemloInterp *interp, int argc, char **argv,
                                  void *privdata);                                       // =>>
int zemloCommandStructCompare(zemloInterp *interp, int argc, char **argv, void *privdata);  // <=>
int zemloCommandSubstEval(zemloInterp *interp, int argc, char **argv, void *privdata);      // @>
