// Dictionary variables as the engine sees them: the list form and clearing.
#include "commands/dicts.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/textutil.h"
#include "incw/hash_table.h"
#include "incw/strarray.h"

static void append_element(std::string &out, const char *e) {
    if (!out.empty()) out += ' ';
    if (!e || !*e)
        out += "{}";
    else if (strchr(e, ' ') || strchr(e, '\t'))
        ((out += '{') += e) += '}';
    else
        out += e;
}

char *zemloDictToList(zemloInterp *, zemloVar *var) {
    if (!var || var->type != ZEMLO_VT_DICTIONARY || !var->table) return nullptr;
    char **keys = nullptr, **values = nullptr;
    int n = var->table->keys_and_values(&keys, &values);
    std::string out;
    for (int i = 0; i < n; i++) {
        append_element(out, keys[i]);
        append_element(out, values[i]);
    }
    argv_free(&keys, n);
    argv_free(&values, n);
    if (n == 0) return nullptr;
    return zemlo_strndup(out.data(), out.size());
}

int zemloDictClear(zemloInterp *interp, const char *name) {
    if (!name || !*name) return 0;
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v || v->type != ZEMLO_VT_DICTIONARY) return 0;
    if (v->table) v->table->clear();
    return 1;
}

int zemloMakeDictionary(zemloVar *var, int buckets) {
    if (!var) return 1;
    if (!var->parent) delete var->table;
    zemloLinkAlias(var, nullptr);
    var->table = new hash_table(buckets, 0);
    var->type = ZEMLO_VT_DICTIONARY;
    return 0;
}
