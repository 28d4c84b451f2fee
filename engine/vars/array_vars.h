// Array variables: element reads and writes by name and by reference text,
// integer-indexed filling, locking, and removal of a whole array.
#pragma once

#include "engine/core/interp.h"
#include "engine/vars/variables.h"

// The key a subscript written as sub (len bytes between the parentheses)
// stands for, when it is made of characters substitution keeps as they are
// and references $name to plain variables that exist: written into key
// (room bytes) with its NUL, and its length given. 0, for the general
// substitution to make (and report what is wrong), for any other subscript,
// an empty key, one that does not fit, or while traces or watches run.
// memo, when given, is the caller's own for a subscript that is one $name.
size_t zemloPlainSubscript(zemloInterp *interp, const char *sub, size_t len, char *key, size_t room,
                           zemloVarMemo *memo = nullptr);
// The text of the plain variable a subscript written as sub (len bytes)
// reads when it is one reference $name and nothing else, as
// zemloPlainSubscript would give it into room bytes, and its length in *n;
// NULL (nothing decided) for any other subscript. memo: the caller's own
// for name.
const char *zemloSubscriptVarText(zemloInterp *interp, const char *sub, size_t len, size_t room,
                                  zemloVarMemo *memo, size_t *n);
// An array's elements are value blocks (engine/values/value.h), shared with
// the words, results and variables that take their texts, with the forms
// kept for them; a table of them is made by zemloNewElementTable.
hash_table *zemloNewElementTable(int size);
// The block whose text an element's text (its node's value) of array v is,
// when v may share it; NULL when it may not (v or what it is an alias of
// was handed to a library or guarded, or raw writes run).
zemloValue *zemloElementBlock(const zemloVar *v, const char *text);
// zemloElementBlock for a word to share, when sharing it is worth more than
// a copy; else NULL.
zemloValue *zemloElementToShare(const zemloVar *v, const char *text);
// t's elements become blocks of their own keeping no forms, for a library
// that may write them in place.
void zemloElementsMakePrivate(hash_table *t);
// Element subscript of v, an array holding its table, becomes value (as
// hash_table::set with its resize check): the text of shared, held from now
// on, when given and v may share it, else a copy. 0 when set.
int zemloStoreElement(zemloVar *v, const char *subscript, const char *value, zemloValue *shared);
int zemloGetArrayElement(zemloInterp *interp, const char *name, const char *subscript, char **out,
                         short nocase);
// zemloGetArrayElement (keys compared with case), with the block the element's
// text is in *block when a word should share it (zemloElementToShare). memo,
// when given, is the caller's own for name (zemloGetVarMemo).
int zemloGetArrayElementValue(zemloInterp *interp, const char *name, const char *subscript, char **out,
                              zemloValue **block, zemloVarMemo *memo = nullptr);
int zemloGetArrayElementRef(zemloInterp *interp, const char *ref, char **out, short nocase);
char *zemloResolveArrayRef(zemloInterp *interp, const char *text);
int zemloSetArrayElement(zemloInterp *interp, const char *name, const char *subscript,
                         const char *value, short const_flag, short static_flag, short nocase);
// zemloSetArrayElement of the text of shared, when given (value its text),
// which the element then holds when it may.
int zemloSetArrayElementShared(zemloInterp *interp, const char *name, const char *subscript,
                               const char *value, short const_flag, short static_flag, short nocase,
                               zemloValue *shared);
int zemloSetArrayElementRef(zemloInterp *interp, const char *ref, const char *value,
                            short const_flag, short static_flag, short nocase);
zemloVar *zemloFindArrayVarRef(zemloInterp *interp, const char *ref);
// The expander of variable references inside references (engine/eval/subst.h),
// declared here for the array references that expand their ${...} groups with it.
char *zemloSubstVarRefs(zemloInterp *interp, const char *text);

// An element found by its reference text for a command that reads it and then
// writes it back with nothing run in between (incr): the lookup and the write
// cost one split of the text and one search of the table.
struct zemloFoundElement {
    const char *ref;     // the reference text, as given
    zemloVar *array;     // the array variable the write goes to; NULL: through ref again
    struct hash_node *node;
    uint64_t table_serial;  // the table's change serial when found
    uint64_t records;       // zemlo_var_list_serial then
    const zemloCallFrame *frame;  // the frame the name was looked up in, and its vars_serial then
    uint64_t frame_serial;
};
// zemloGetArrayElementRef(interp, ref, out, 0), noting in *found what lets
// zemloSetFoundElement write that element.
int zemloFindArrayElementRef(zemloInterp *interp, const char *ref, char **out, zemloFoundElement *found);
// zemloSetArrayElementRef(interp, found->ref, value, 0, 0, 0): written
// straight into the element found while its table and its variable are as
// they were, else through the reference text.
int zemloSetFoundElement(zemloInterp *interp, const zemloFoundElement *found, const char *value);
// zemloSetFoundElement of a value of len bytes (value[len] its NUL).
int zemloSetFoundElementN(zemloInterp *interp, const zemloFoundElement *found, const char *value, size_t len);
// The texts words[0..count) appended to the element whose entry of v's table
// is n, in its block when it alone holds one with room (a text grown again
// and again is not copied each time), else in a new block with room to grow.
// The variable's own marks are the caller's. 0 when done, 1 (nothing done)
// when the table's store does not keep blocks or memory runs out.
int zemloAppendToElement(zemloVar *v, hash_node *n, char *const *words, int count);
int zemloSetVarConst(zemloInterp *interp, const char *name);
int zemloUnlockVar(zemloInterp *interp, const char *name);
int zemloSetArrayNocase(zemloInterp *interp, const char *name);
// Stores the items of a list under the integer subscripts base, base+1, ...;
// *count receives the number stored.
int zemloArraySetInt(zemloInterp *interp, const char *name, const char *list, int *count,
                     long base, short const_flag, short nocase);
int zemloUnsetArrayVar(zemloInterp *interp, const char *name);
