// A value: an immutable, reference-counted text block (binary bytes allowed)
// with the forms kept beside it. Variables hold their values in them, and so
// may command words and the result: a holder that wants another text takes
// another block, so every other holder keeps what it saw. Only a block with
// one holder may be written in place, by that holder, which drops its forms
// first.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct zemloKept;

struct zemloValue {
    uint32_t refs;     // holders: variables, words, the result
    uint32_t flags;    // ZEMLO_VALUE_*
    size_t len;        // bytes before the final NUL (NULs may lie inside)
    size_t room;       // bytes of storage after the header: len + 1 at least
    zemloKept *kept;   // forms kept for this text (engine/vars/kept_forms.h); NULL when none
    // The text and its NUL follow the header.
};

enum {
    ZEMLO_VALUE_NUL_INSIDE = 1,  // a NUL lies within the len bytes: the text ends before them
    // Made for a holder that keeps it from command to command (an array's
    // element): what a reader makes of the text is worth keeping at its first
    // reading. A hint only; any write of the text clears it.
    ZEMLO_VALUE_HELD_LONG = 2,
    // Split once by a variable holding it, one bit per splitter (shifted
    // left by the splitter's number, engine/vars/lists.h): another holder's
    // first split keeps what it makes. A hint only, cleared as HELD_LONG is.
    ZEMLO_VALUE_SPLIT_ONCE = 4,
};

inline char *zemloValueText(zemloValue *v) { return reinterpret_cast<char *>(v + 1); }
inline const char *zemloValueText(const zemloValue *v) { return reinterpret_cast<const char *>(v + 1); }
// The length of the text up to its first NUL.
size_t zemloValueTextLenSlow(const zemloValue *v);
inline size_t zemloValueTextLen(const zemloValue *v) {
    return (v->flags & ZEMLO_VALUE_NUL_INSIDE) ? zemloValueTextLenSlow(v) : v->len;
}

// A new block holding the n bytes of s and a NUL (refs 1), with room for at
// least room bytes; NULL when memory runs out or n passes what a size holds.
// bytes: NULs may lie among them (else s is a text of n bytes).
zemloValue *zemloValueNew(const char *s, size_t n, bool bytes, size_t room = 0);
// A new block of the text s of n bytes (refs 1) with the room its allocation
// gives and no more: for one of many values held long (an array's
// elements), which the short blocks' common room would make several times
// their size. NULL when memory runs out.
zemloValue *zemloValueNewFitted(const char *s, size_t n);
// block, from malloc, holding n bytes and a NUL, becomes a new block's text
// (refs 1), moved up past the header where it lies, so that a long text is
// never held twice; NULL, block freed, when memory runs out.
zemloValue *zemloValueTake(char *block, size_t n, bool bytes);
inline void zemloValueRetain(zemloValue *v) { v->refs++; }
// Drops one holder; the last one frees the block and its forms.
void zemloValueFree(zemloValue *v);
inline void zemloValueRelease(zemloValue *v) {
    if (--v->refs == 0) zemloValueFree(v);
}

// The one holder of v, having written len bytes and a NUL in its text, says
// so; nul_inside: whether a NUL may lie among them.
void zemloValueNulsWritten(zemloValue *v, size_t len);
inline void zemloValueWritten(zemloValue *v, size_t len, bool nul_inside) {
    if (nul_inside) return zemloValueNulsWritten(v, len);
    v->len = len;
    v->flags = 0;
}
// The one holder of v grows its room to at least room bytes; the block may
// move. NULL, v unchanged, when memory runs out.
zemloValue *zemloValueGrow(zemloValue *v, size_t room);

// Frees a block's forms; set by the unit that makes them (engine/vars/kept_forms.h)
// before it makes the first.
extern void (*zemlo_value_forms_free)(zemloValue *v);
