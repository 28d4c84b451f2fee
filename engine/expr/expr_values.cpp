/*
 * Keeps the values of an expression outside its text and puts short placeholders in their place,
 * so that a value's own characters are not scanned as syntax. A ValueTable stores the values;
 * lookup finds one again by walking the list of live tables from g_newest, and expand does so for
 * a whole text. ScratchWords serves the step to eval: a value eval would not take as written goes
 * into a temporary variable, and the word passed on is a reference to it.
 */
#include "engine/expr/expr_values.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/eval/eval_internal.h"
#include "engine/vars/variables.h"
#include "incw/numtext.h"

namespace exprv {

namespace tables {
ValueTable *g_newest = nullptr;
size_t g_live_count = 0;
unsigned g_next_serial = 1;
std::vector<std::string> *const g_pool = new std::vector<std::string>[kPooledArrays];
bool g_pool_taken[kPooledArrays];

std::vector<std::string> &own_array() { return *new std::vector<std::string>(); }

// A table ended out of the order tables nest in, or with its own array.
void end_unpooled(ValueTable *t, std::vector<std::string> &values) {
    // Unlinks the table wherever it stands in the list; from then on lookup no longer finds its
    // placeholders.
    if (g_newest == t) {
        g_newest = t->older;
    } else {
        for (ValueTable *o = g_newest; o; o = o->older) {
            if (o->older == t) {
                o->older = t->older;
                break;
            }
        }
    }
    g_live_count--;
    // A negative pooled means the table has its own heap array, which ends with it. A pooled array
    // is only emptied, keeping its capacity, and its slot is marked free.
    if (t->pooled < 0) {
        delete &values;
        return;
    }
    values.clear();
    g_pool_taken[t->pooled] = false;
}
}  // namespace tables

namespace {

unsigned scratch_serial = 0;

// A word eval takes exactly as written: no substitution, quoting, separator
// or comment can start inside it.
bool is_inert_word(const std::string &s) { return evalx::is_plain_word(s.data(), s.size(), true); }

}  // namespace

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
    // %n stores the characters read but is not counted in sscanf's result, hence the 2. For serial
    // 7 and index 0 the text between the marker bytes is "7.0", so used is 3 and lookup reports 5
    // consumed, both markers included.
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
    for (ValueTable *t = tables::g_newest; t; t = t->older) {
        // The index test rejects a placeholder whose number lies beyond the values stored so far.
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
            // The value is appended without being scanned again, so placeholder-like bytes inside
            // it stay as they are.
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
        // The variable may already be gone, for instance unset by a script, so it is looked up by
        // name again.
        if (v) zemloRemoveVar(interp->callframe, v);
    }
}

bool ScratchWords::is_inert(const std::string &value) { return is_inert_word(value); }

std::string ScratchWords::word(const std::string &value) {
    if (is_inert_word(value)) return value;
    // The counter is shared by all ScratchWords, so nested expressions get different names: the
    // first is __expr_value_1, passed on as "$__expr_value_1".
    std::string name = "__expr_value_" + std::to_string(++scratch_serial);
    // On failure eval gets an empty braced word, and the name is not noted for removal.
    if (set_var(interp, name.c_str(), value.c_str()) != 0) return "{}";
    names.push_back(name);
    return "$" + name;
}

}  // namespace exprv
