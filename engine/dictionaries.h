// Dictionaries as the engine sees them: a dictionary variable (kind
// dictionary, backed by a hash_table) reads as dictionary text, alternating
// keys and values.
#pragma once

#include <string>

#include "engine/interp.h"
#include "engine/variables.h"

class hash_table;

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
// Appends an element with one blank before it unless out is empty.
void append(std::string &out, const std::string &e);
// The table's pairs in its own order as dictionary text.
std::string table_text(const hash_table &t);

}  // namespace dicttext
