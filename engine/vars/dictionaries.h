// Dictionaries as the engine sees them: a dictionary variable (kind
// dictionary, backed by a hash_table) reads as dictionary text, alternating
// keys and values.
#pragma once

#include <stddef.h>

#include <string>

#include "engine/core/interp.h"
#include "engine/vars/variables.h"

class hash_table;
struct hash_node;

// Kind tag that dictionary-producing commands leave in last_result_type.
enum { ZEMLO_RESULT_DICT = 7 };

// The dictionary text of a dictionary variable: a new heap string, or NULL
// when var is no dictionary or an empty one.
char *zemloDictToList(zemloInterp *interp, zemloVar *var);
int zemloDictClear(zemloInterp *interp, const char *name);
// Makes var a dictionary with a new empty table of the given bucket count.
int zemloMakeDictionary(zemloVar *var, int buckets);

namespace dicttext {

// One element as dictionary text writes it: "{}" when empty, braced when it
// holds a blank or tab, else unchanged.
std::string elem(const std::string &e);

// How elem writes an element, and whether the list splitter of the dict
// commands (TclTokenised3) reads it back from that text unchanged.
struct ElemForm {
    size_t len;  // the element's own length
    bool braced;
    bool exact;
};
ElemForm elem_form(const char *e);
// Whether the splitter, reading "{e}", ends the element at the last brace:
// no brace in e closes more than e opened before it, and e closes them all.
bool braces_balanced(const char *e);
// The bytes elem writes for an element of form f.
inline size_t written_len(const ElemForm &f) { return f.len == 0 ? 2 : f.braced ? f.len + 2 : f.len; }
// Writes element e of form f at out: written_len(f) bytes, no NUL.
void write_elem(char *out, const char *e, const ElemForm &f);
// Appends an element with one blank before it unless out is empty.
void append(std::string &out, const std::string &e);
void append(std::string &out, const char *e);
// The nested text for keys k[0..n-1] (n at least 1) and value: "k0 {k1
// {... value}}". The value is an element like the keys, so a value with
// blanks stays one value.
std::string nested(char *const *keys, int n, const char *value);
// The table's pairs in its own order as dictionary text.
std::string table_text(const hash_table &t);
// Appends the table's pairs as table_text writes them; true when every
// element reads back from that text exactly as the table holds it (splitting
// the text gives the table's keys and values in its order).
bool write_table(const hash_table &t, std::string &out);

// t.find_entry(key). The entry found last is remembered with the table's
// change serial, so that a command reading a key and the next writing it
// (`dict set d $k [expr {[dict get $d $k] + 1}]`) look it up once.
hash_node *find(const hash_table &t, const char *key);

}  // namespace dicttext
