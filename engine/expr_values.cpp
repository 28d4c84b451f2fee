#include "engine/expr_values.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/zemlo.h"

namespace exprv {

namespace {

std::vector<ValueTable *> &live_tables() {
    static std::vector<ValueTable *> tables;
    return tables;
}

unsigned next_serial = 1;
unsigned scratch_serial = 0;

// A word eval takes exactly as written: no substitution, quoting, separator
// or comment can start inside it.
bool is_inert_word(const std::string &s) {
    if (s.empty() || s[0] == '#') return false;
    for (unsigned char c : s) {
        if (c <= ' ' || c >= 0x7F || strchr("$[]{}\"\\;", c)) return false;
    }
    return true;
}

}  // namespace

ValueTable::ValueTable() : serial(next_serial++) { live_tables().push_back(this); }

ValueTable::~ValueTable() {
    auto &t = live_tables();
    for (size_t k = t.size(); k > 0; k--) {
        if (t[k - 1] == this) {
            t.erase(t.begin() + (long)(k - 1));
            break;
        }
    }
}

std::string ValueTable::add(const std::string &value) {
    values.push_back(value);
    char buf[48];
    snprintf(buf, sizeof buf, "%c%u.%zu%c", kOpen, serial, values.size() - 1, kClose);
    return buf;
}

bool lookup(const char *p, std::string *value, size_t *consumed) {
    if (!p || *p != kOpen) return false;
    unsigned serial = 0;
    size_t index = 0;
    int used = 0;
    if (sscanf(p + 1, "%u.%zu%n", &serial, &index, &used) != 2 || p[1 + used] != kClose)
        return false;
    for (ValueTable *t : live_tables()) {
        if (t->serial == serial && index < t->values.size()) {
            *value = t->values[index];
            *consumed = (size_t)used + 2;
            return true;
        }
    }
    return false;
}

std::string expand(const std::string &text) {
    std::string out;
    for (size_t k = 0; k < text.size();) {
        std::string v;
        size_t used = 0;
        if (lookup(text.c_str() + k, &v, &used)) {
            out += v;
            k += used;
        } else {
            out += text[k++];
        }
    }
    return out;
}

ScratchWords::~ScratchWords() {
    if (!interp || !interp->callframe) return;
    for (const std::string &name : names) {
        zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
        if (v) zemloRemoveVar(interp->callframe, v);
    }
}

std::string ScratchWords::word(const std::string &value) {
    if (is_inert_word(value)) return value;
    std::string name = "__expr_value_" + std::to_string(++scratch_serial);
    if (set_var(interp, name.c_str(), value.c_str()) != 0) return "{}";
    names.push_back(name);
    return "$" + name;
}

}  // namespace exprv
