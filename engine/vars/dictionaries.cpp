// Dictionary variables as the engine reads and makes them, and the text they
// read as.
#include "engine/vars/dictionaries.h"

#include <string.h>

#include <string>

#include "engine/core/textutil.h"
#include "engine/vars/dict_kept_text.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"

namespace dicttext {

namespace {

// The entry found last and its table; valid while the table's change serial
// is the same, as no two states of any tables share one (so neither a change
// nor a table made where this one was freed can pass for it).
struct FoundLast {
    const hash_table *table = nullptr;
    uint64_t serial = 0;
    hash_node *node = nullptr;
} g_found;

// Keys are short: compared in line, not by a call.
bool same_key(const char *a, const char *b) {
    while (*a == *b && *a) a++, b++;
    return *a == *b;
}

}  // namespace

hash_node *find(const hash_table &t, const char *key) {
    if (g_found.table == &t && g_found.serial == t.change_serial() && key && same_key(g_found.node->key, key))
        return g_found.node;
    hash_node *n = t.find_entry(key);
    if (n) g_found = FoundLast{&t, t.change_serial(), n};
    return n;
}

std::string elem(const std::string &e) {
    if (e.empty()) return "{}";
    if (e.find_first_of(" \t") != std::string::npos) return "{" + e + "}";
    return e;
}

void append(std::string &out, const std::string &e) {
    if (!out.empty()) out += ' ';
    out += elem(e);
}

namespace {

// What a character makes of the element holding it, in dictionary text and
// when the list splitter of the text commands reads it back.
enum : unsigned char {
    kBlank = 1,   // blank or tab: the element is written braced
    kBrace = 2,   // the splitter counts braces inside a braced element
    kBreaks = 4,  // quote, backslash, line end: the splitter reads a plain word otherwise
};

struct CharClasses {
    unsigned char of[256];
    constexpr CharClasses() : of() {
        of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = kBlank;
        of[static_cast<unsigned char>('{')] = of[static_cast<unsigned char>('}')] = kBrace;
        for (char c : {'"', '\\', '\r', '\n'}) of[static_cast<unsigned char>(c)] = kBreaks;
    }
};
constexpr CharClasses kClasses;

}  // namespace

bool braces_balanced(const char *e) {
    long depth = 0;
    for (; *e; e++) {
        if (*e == '{') depth++;
        else if (*e == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

// A braced element comes back whole unless its braces are unbalanced; a
// plain one unless it holds any of those characters or starts with a bracket
// (a bracketed section comes back braced).
ElemForm elem_form(const char *e) {
    unsigned f = 0;
    size_t n = 0;
    for (; e[n]; n++) f |= kClasses.of[static_cast<unsigned char>(e[n])];
    ElemForm form{n, (f & kBlank) != 0, true};
    if (form.braced) form.exact = !(f & kBrace) || braces_balanced(e);
    else if (n) form.exact = !(f & (kBrace | kBreaks)) && e[0] != '[';
    return form;
}

void write_elem(char *out, const char *e, const ElemForm &f) {
    if (f.len == 0) {
        memcpy(out, "{}", 2);
    } else if (f.braced) {
        out[0] = '{';
        memcpy(out + 1, e, f.len);
        out[f.len + 1] = '}';
    } else {
        memcpy(out, e, f.len);
    }
}

// As elem writes it, measured by the library's scan rather than by bytes.
void append(std::string &out, const char *e) {
    if (!out.empty()) out += ' ';
    const size_t plain = strcspn(e, " \t");
    if (e[plain]) {
        ((out += '{') += e) += '}';
    } else if (plain) {
        out.append(e, plain);
    } else {
        out.append("{}", 2);
    }
}

bool write_table(const hash_table &t, std::string &out) {
    bool exact = true;
    bool first = out.empty();
    for (int i = 0; t.table && i < t.size; i++)
        for (const hash_node *n = t.table[i]; n; n = n->next) {
            ElemForm k = elem_form(n->key), v = elem_form(n->value);
            size_t at = out.size() + (first ? 0 : 1);
            out.resize(at + written_len(k) + 1 + written_len(v), ' ');
            write_elem(&out[at], n->key, k);
            write_elem(&out[at + written_len(k) + 1], n->value, v);
            first = false;
            exact = exact && k.exact && v.exact;
        }
    return exact;
}

std::string nested(char *const *keys, int n, const char *value) {
    std::string out;
    for (int i = 0; i < n; i++) {
        if (i) out += " {";
        out += elem(keys[i] ? keys[i] : "");
    }
    out += " " + elem(value);
    if (n > 1) out.append(static_cast<size_t>(n - 1), '}');
    return out;
}

std::string table_text(const hash_table &t) {
    std::string out;
    write_table(t, out);
    return out;
}

}  // namespace dicttext

char *zemloDictToList(zemloInterp *, zemloVar *var) {
    if (!var || var->type != ZEMLO_VT_DICTIONARY || !var->table || var->table->count() == 0) return nullptr;
    size_t len = 0;
    const char *kept = zemloDictKeptText(var, &len);
    if (kept) return zemlo_strndup(kept, len);
    std::string out = dicttext::table_text(*var->table);
    return zemlo_strndup(out.data(), out.size());
}

int zemloDictClear(zemloInterp *interp, const char *name) {
    if (!name || !*name) return 0;
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v || v->type != ZEMLO_VT_DICTIONARY) return 0;
    if (v->table) v->table->clear();
    zemloValueChanged(v);
    return 1;
}

int zemloMakeDictionary(zemloVar *var, int buckets) {
    if (!var) return 1;
    if (!var->parent) delete var->table;
    zemloLinkAlias(var, nullptr);
    var->table = new hash_table(buckets, 0);
    var->type = ZEMLO_VT_DICTIONARY;
    var->changed = 1;
    zemloValueChanged(var);
    zemloAliasTargetChanged(var);  // its aliases shared the table just freed
    return 0;
}
