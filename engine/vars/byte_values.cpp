/*
 * Reads and writes a variable's value as counted bytes, following parent links to the variable
 * that holds them, while an array element stands for itself.
 */
#include "engine/vars/byte_values.h"

#include <stdlib.h>
#include <string.h>

#include "incw/hash_table.h"

namespace bytevals {

bool is_element_alias(const zemloVar *v) { return v->subscript || (v->parent && v->parent->type == ZEMLO_VT_ARRAY); }

const zemloVar *owner(const zemloVar *v) {
    if (is_element_alias(v)) return v;
    while (v->parent) v = v->parent;
    return v;
}

size_t length_of(const zemloVar *v) {
    const zemloVar *o = owner(v);
    if (!o->val) return 0;
    // Element values are table texts: they end at their first NUL.
    if (is_element_alias(o)) return strlen(o->val);
    return zemloValueBytes(o);
}

std::string bytes_of(const zemloVar *v) {
    const zemloVar *o = owner(v);
    // The explicit length keeps NULs inside a plain variable's value; a null value gives an empty
    // string.
    return o->val ? std::string(o->val, length_of(v)) : std::string();
}

bool store_bytes(zemloVar *v, const char *data, size_t n) {
    const bool element = v->parent && v->parent->type == ZEMLO_VT_ARRAY;
    // An alias updates every variable up its chain, each with its own copy; an element stops after
    // itself, because its parent is the array.
    for (zemloVar *t = v; t; t = element ? nullptr : t->parent) {
        char *copy = static_cast<char *>(malloc(n + 1));
        if (!copy) return false;
        if (n) memcpy(copy, data, n);
        copy[n] = '\0';
        if (!zemloVarAdoptBlock(t, copy, n)) return false;
    }
    // The array's table keeps the element as text, up to its first NUL.
    if (element && v->parent->table && v->subscript) {
        // Needs data NUL-terminated even when n is 0: bytes a, NUL, b go in as a, and a leading
        // NUL as {}.
        v->parent->table->set(v->subscript, *data ? data : "{}", 1);
        zemloValueChanged(v->parent);
    }
    return true;
}

}  // namespace bytevals
