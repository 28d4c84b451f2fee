// The list commands: building, measuring, indexing, slicing and editing
// list texts; searching, growing, sorting, mapping and random picks.
#pragma once

#include "engine/core/interp.h"

// Access and editing.
int zemloCommandList(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLLength(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLCount(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLIndex(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLRange(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLAssign(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLSet(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLReplace(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLRemove(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLReverse(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandJoin(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSplit(zemloInterp *interp, int argc, char **argv, void *privdata);

// Growth, search, sort and random pick.
int zemloCommandLSearch(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIn(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLAppend(zemloInterp *interp, int argc, char **argv, void *privdata);
// zemloCommandLAppend with the variable named by argv[1] looked up through
// memo, kept by the caller for that very name (zemloGetVarMemo).
int zemloLAppendWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo);
int zemloCommandLPushPop(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLSort(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLMap(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLRand(zemloInterp *interp, int argc, char **argv, void *privdata);

// Replaces the element that the index vector points at, descending one list
// level per index from position pos. Returns the new list text (caller
// frees) or NULL with *failure 1 (an inner index beyond its list), 2 (pos
// beyond the vector) or 3 (the last index beyond its list).
char *zemloListReplaceIndexed(const char *list, const int *indices, int count, int pos,
                              const char *value, int *failure);
// Keeps what lies between the first "{" and the last brace when that last
// brace is a "}"; returns 1 when it found such a pair (and, in_place set,
// rewrote text), else 0.
int zemloListUnbrace(char *text, short in_place);
// An index word against the last index: a number, "end" or "end-N".
int zemloParseEndIndex(const char *text, int last);

// The index that `lrand -norepeat` returned last (-1 before any), shared by
// every list.
extern int zemlo_lrand_previous;
