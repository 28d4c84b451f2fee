// Nested dictionary values kept split beside their table: the value of a
// dictionary variable's entry that is itself dictionary text (and the values
// inside it, level by level) kept as elements, so that `dict get $d a b c`
// walks them without splitting a text and `dict set d a b c v` edits them and
// writes the entry's new text from them. The table's texts stay the truth:
// the kept levels are current while the table's change serial is the one
// they were made or last edited under.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct zemloVar;
struct hash_node;
struct zemloDictSpan;
namespace dicttext {
struct ElemForm;
}

// What walking a key path through the kept levels of n's value found.
struct zemloNestedFound {
    int walked = 0;               // keys found (each a step down)
    bool missing = false;         // key number walked is in no pair of the kept level it was looked for in
    const char *value = nullptr;  // the value the walked keys lead to; valid until anything changes v
};

// Walks keys[0..count-1] down from the value of n, an entry of dictionary
// variable v's table, as far as kept levels reach: each step takes the first
// pair whose key matches, as a split of the level's text would. A level that
// cannot be kept (an odd count of elements, a bracketed section, no memory)
// ends the walk early: the caller goes on from value with a split of its own.
zemloNestedFound zemloDictNestedGet(const zemloVar *v, hash_node *n, char *const *keys, int count);

// The text n's value becomes when the key path keys[0..count-1] inside it
// (count at least 1) is set to value, written from the kept levels as a
// split and rewrite of every level on the path writes it; *form is how
// dictionary text writes it as an element. NULL when the kept levels cannot
// tell (the caller takes the general path; nothing changed). The caller
// stores the text as n's value at once (zemloDictSetValue says so to
// zemloDictEntryWritten, which keeps the levels for the next use). *span
// tells the bytes the text differs in from n's value when they are known
// (the value written over one as long), else its len is 0.
const char *zemloDictNestedSet(zemloVar *v, hash_node *n, char *const *keys, int count, const char *value,
                               dicttext::ElemForm *form, zemloDictSpan *span);
// What changed v's table since before (its change serial then) was entry
// n's value alone, written or not: the forms kept for n go (unless
// zemloDictNestedSet wrote that very text), those of the other entries stay.
// len and room, when room is given: the value's length and the bytes its
// block holds, kept for zemloDictEntrySize.
void zemloDictEntryWritten(const zemloVar *v, const hash_node *n, uint64_t before, bool written, size_t len = 0,
                           size_t room = 0);

// The length of n's value and the bytes its block holds: as kept since the
// value was last grown in place, else its length and one byte more.
void zemloDictEntrySize(const zemloVar *v, const hash_node *n, size_t *len, size_t *room);

// The bytes all kept levels may hold together; returns the bound it replaces.
// Past it no new level is kept.
size_t zemloDictNestedBudget(size_t bytes);
size_t zemloDictNestedHeld(void);
