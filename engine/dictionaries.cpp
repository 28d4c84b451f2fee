// Dictionary variables as the engine reads and makes them, and the text they
// read as.
#include "engine/dictionaries.h"

#include <string>

#include "engine/textutil.h"
#include "engine/variables.h"
#include "incw/hash_table.h"
#include "incw/strarray.h"

namespace dicttext {

std::string elem(const std::string &e) {
    if (e.empty()) return "{}";
    if (e.find_first_of(" \t") != std::string::npos) return "{" + e + "}";
    return e;
}

// Appending a, then an empty text, then "b c" gives a {} {b c}.
void append(std::string &out, const std::string &e) {
    if (!out.empty()) out += ' ';
    out += elem(e);
}

std::string table_text(const hash_table &t) {
    char **keys = nullptr, **values = nullptr;
    int n = t.keys_and_values(&keys, &values);
    std::string out;
    for (int i = 0; i < n; i++) {
        append(out, keys[i] ? keys[i] : "");
        append(out, values[i] ? values[i] : "");
    }
    // Both arrays were made for this call and hold n texts each, so both are freed with the same
    // count.
    argv_free(&keys, n);
    argv_free(&values, n);
    return out;
}

}  // namespace dicttext

char *zemloDictToList(zemloInterp *, zemloVar *var) {
    if (!var || var->type != ZEMLO_VT_DICTIONARY || !var->table || var->table->count() == 0) return nullptr;
    std::string out = dicttext::table_text(*var->table);
    return zemlo_strndup(out.data(), out.size());
}

// Returns 1 once cleared and 0 when the name is empty or no dictionary; zemloMakeDictionary
// answers the other way round, with 0 for success.
int zemloDictClear(zemloInterp *interp, const char *name) {
    if (!name || !*name) return 0;
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v || v->type != ZEMLO_VT_DICTIONARY) return 0;
    // Emptied in place: the table object stays, so aliases that share it keep a valid pointer.
    if (v->table) v->table->clear();
    zemloValueChanged(v);
    return 1;
}

int zemloMakeDictionary(zemloVar *var, int buckets) {
    if (!var) return 1;
    // With a parent, the table is the one shared with it and must survive. This is tested before
    // the link is cut, because afterwards a shared table would look like one of its own.
    if (!var->parent) delete var->table;
    zemloLinkAlias(var, nullptr);
    var->table = new hash_table(buckets, 0);
    var->type = ZEMLO_VT_DICTIONARY;
    var->changed = 1;
    zemloValueChanged(var);
    zemloAliasTargetChanged(var);  // its aliases shared the table just freed
    return 0;
}
