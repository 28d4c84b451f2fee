// The text a dictionary variable reads as, kept beside its table while the
// table is unchanged, so that reading `$d` again costs no new text; and the
// way back from such a text to its table, so that a command given that text
// can answer from the table what splitting the text would give.
#pragma once

#include <stddef.h>

struct zemloKept;
struct zemloValue;
struct zemloVar;
namespace dicttext {
struct ElemForm;
}

// v's dictionary text ("" for an empty table), kept on v for the next reads
// while v's value and its table are unchanged; *len is its length. Valid
// until anything else runs. NULL when v is no dictionary, or when no text may
// be kept now (then zemloDictToList makes one).
const char *zemloDictKeptText(zemloVar *v, size_t *len);

// The block holding the text zemloDictKeptText last gave for v, while it is
// v's text still; NULL otherwise. A word that holds the block keeps the text
// as it was: an edit of a shared text goes into a block of its own.
zemloValue *zemloDictKeptBlock(zemloVar *v);

// The dictionary variable, among those whose text zemloDictKeptText handed
// out lately, whose current text is exactly text and whose elements all read
// back from it as its table holds them: its table's pairs, in its order, are
// what splitting text gives. NULL when there is none.
zemloVar *zemloDictOfText(const char *text);

// Whether text is the text kept for v now (the very block, not a copy).
bool zemloDictTextIsKept(zemloVar *v, const char *text);

// Whether v keeps a text now and every element reads back from it as its
// table holds it: splitting v's text gives its table's pairs in its order.
bool zemloDictTextReadsBack(zemloVar *v);

// Whether splitting v's text would give its table's pairs in its order,
// known without making the text: from the text kept now, or from the count
// of elements that would not read back, made by the first ask and kept up by
// zemloDictSetValue while no other write changes the table.
bool zemloDictTableReadsBack(zemloVar *v);

// The bytes value[at..at+len-1] of a new value, known to be all it differs
// in from the value it replaces (as long as it).
struct zemloDictSpan {
    size_t at;
    size_t len;
};

// Sets key's value in v's dictionary table as hash_table::set does (growing
// the table when due) and marks v changed (the write barrier). When key was
// there already its pair keeps its place, so a text kept for v is edited in
// place rather than made again. Returns what set returns.
// value_form, when given, is dicttext::elem_form(value); span, when given,
// what value changes in key's value now, written over it there.
int zemloDictSetValue(zemloVar *v, const char *key, const char *value,
                      const dicttext::ElemForm *value_form = nullptr, const zemloDictSpan *span = nullptr);

// Appends the words to key's value in v's table as elements, each after a
// blank unless the value is empty, as setting the longer value would, and
// marks v changed. The value grows in its own block and a text kept for v is
// edited at the value's end, so that a value grown one element at a time is
// not copied whole each time. Returns what zemloDictSetValue returns.
int zemloDictAppendElems(zemloVar *v, const char *key, char *const *words, int count);

// The bytes all kept dictionary texts may hold together (their places
// included); returns the bound it replaces. Past it texts are made at each
// read and none is kept.
size_t zemloDictKeptTextBudget(size_t bytes);
// The bytes they hold now.
size_t zemloDictKeptTextHeld(void);

// kept_forms: a dictionary text form is being freed.
void zemloDictKeptTextFreed(zemloKept *k);
