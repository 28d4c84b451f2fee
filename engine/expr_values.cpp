#include "engine/expr_values.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/eval_internal.h"
#include "engine/variables.h"
#include "incw/numtext.h"

namespace exprv {

namespace {

// The live tables, newest first, chained through older: every evaluation
// with bracketed values makes one.
ValueTable *g_newest = nullptr;
size_t g_live_count = 0;

unsigned next_serial = 1;
unsigned scratch_serial = 0;

// A word eval takes exactly as written: no substitution, quoting, separator
// or comment can start inside it.
bool is_inert_word(const std::string &s) { return evalx::is_plain_word(s.data(), s.size(), true); }

}  // namespace

namespace {
// Arrays for the tables, each keeping its room from one evaluation to the
// next; tables nest, so the one at a table's nesting is free as a rule.
const int kPooledArrays = 16;
std::vector<std::string> *const g_pool = new std::vector<std::string>[kPooledArrays];
bool g_pool_taken[kPooledArrays];

inline int take_array() {
    const size_t depth = g_live_count;
    if (depth >= (size_t)kPooledArrays || g_pool_taken[depth]) return -1;
    g_pool_taken[depth] = true;
    return (int)depth;
}
}  // namespace

ValueTable::ValueTable()
    : serial(next_serial++), pooled(take_array()),
      values(pooled < 0 ? *new std::vector<std::string>() : g_pool[pooled]), older(g_newest) {
    g_newest = this;
    g_live_count++;
}

ValueTable::~ValueTable() {
    if (g_newest == this) {
        g_newest = older;
    } else {
        for (ValueTable *t = g_newest; t; t = t->older) {
            if (t->older == this) {
                t->older = older;
                break;
            }
        }
    }
    g_live_count--;
    if (pooled < 0) {
        delete &values;
        return;
    }
    values.clear();
    g_pool_taken[pooled] = false;
}

void ValueTable::push(std::string value) {
    // An expression usually has a few bracketed values: room for them at once.
    if (values.capacity() == 0) values.reserve(4);
    values.push_back(std::move(value));
}

void ValueTable::push(const char *text, size_t len) {
    if (values.capacity() == 0) values.reserve(4);
    values.emplace_back(text, len);
}

std::string ValueTable::placeholder(size_t index) const {
    char buf[2 * kIntTextSize + 4];
    size_t n = 0;
    buf[n++] = kOpen;
    n += format_u64(buf + n, serial);
    buf[n++] = '.';
    n += format_u64(buf + n, index);
    buf[n++] = kClose;
    return std::string(buf, n);
}

std::string ValueTable::add(const std::string &value) {
    push(value);
    return placeholder(values.size() - 1);
}

namespace {
// Reads "serial.index" and the closing byte after an opening one at p.
bool read_placeholder(const char *p, unsigned *serial, size_t *index, int *used) {
    if (!p || *p != kOpen) return false;
    return sscanf(p + 1, "%u.%zu%n", serial, index, used) == 2 && p[1 + *used] == kClose;
}
}  // namespace

bool placeholder_of(const char *p, unsigned *serial, size_t *index) {
    int used = 0;
    return read_placeholder(p, serial, index, &used);
}

bool lookup(const char *p, std::string *value, size_t *consumed) {
    if (!p || *p != kOpen) return false;
    unsigned serial = 0;
    size_t index = 0;
    int used = 0;
    if (!read_placeholder(p, &serial, &index, &used)) return false;
    for (ValueTable *t = g_newest; t; t = t->older) {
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

bool ScratchWords::is_inert(const std::string &value) { return is_inert_word(value); }

std::string ScratchWords::word(const std::string &value) {
    if (is_inert_word(value)) return value;
    std::string name = "__expr_value_" + std::to_string(++scratch_serial);
    if (set_var(interp, name.c_str(), value.c_str()) != 0) return "{}";
    names.push_back(name);
    return "$" + name;
}

}  // namespace exprv
