// Values that an expression produced while it runs (results of bracketed
// commands): they stand in the working text as placeholders and are always
// operands, never code, however they were written.
#pragma once

#include <string>
#include <vector>

#include "engine/core/interp.h"

namespace exprv {

// Placeholder bytes around a value's reference in a working text.
const char kOpen = '\x01';
const char kClose = '\x02';

class ValueTable;

// The live tables (newest first, chained through ValueTable::older) and the
// arrays they take: every evaluation with bracketed values makes one, so the
// common case of making and ending one is in line.
namespace tables {
extern ValueTable *g_newest;
extern size_t g_live_count;
extern unsigned g_next_serial;
// Arrays for the tables, each keeping its room from one evaluation to the
// next; tables nest, so the one at a table's nesting is free as a rule.
const int kPooledArrays = 16;
extern std::vector<std::string> *const g_pool;
extern bool g_pool_taken[kPooledArrays];
inline int take_array() {
    const size_t depth = g_live_count;
    if (depth >= (size_t)kPooledArrays || g_pool_taken[depth]) return -1;
    g_pool_taken[depth] = true;
    return (int)depth;
}
// A table's own array, past the pool's depth, and its end.
std::vector<std::string> &own_array();
void end_unpooled(ValueTable *t, std::vector<std::string> &values);
}  // namespace tables

// Registers a value table for the duration of one evaluation.
class ValueTable {
public:
    ValueTable()
        : serial(tables::g_next_serial++), pooled(tables::take_array()),
          values(pooled < 0 ? tables::own_array() : tables::g_pool[pooled]), older(tables::g_newest) {
        tables::g_newest = this;
        tables::g_live_count++;
    }
    ~ValueTable() {
        if (tables::g_newest != this || pooled < 0) {
            tables::end_unpooled(this, values);
            return;
        }
        tables::g_newest = older;
        tables::g_live_count--;
        values.clear();
        tables::g_pool_taken[pooled] = false;
    }
    ValueTable(const ValueTable &) = delete;
    ValueTable &operator=(const ValueTable &) = delete;
    // The placeholder text that stands for value.
    std::string add(const std::string &value);
    // Adds value without its placeholder, which placeholder() makes later.
    void push(std::string value);
    void push(const char *text, size_t len);
    std::string placeholder(size_t index) const;
    unsigned id() const { return serial; }
    const std::vector<std::string> &all() const { return values; }

private:
    friend bool lookup(const char *p, std::string *value, size_t *consumed);
    friend void tables::end_unpooled(ValueTable *t, std::vector<std::string> &values);
    unsigned serial;
    int pooled;  // the pool's array taken, or -1 (values is then owned)
    // The array of the pool at this table's nesting, or one of its own past
    // the pool's depth: a warm evaluation allocates no array.
    std::vector<std::string> &values;
    ValueTable *older;  // the table made before it that is still live
};

// At p a placeholder starts: its value and length. False for a forged or
// stale placeholder (the bytes are then ordinary text).
bool lookup(const char *p, std::string *value, size_t *consumed);

// At p a placeholder starts (well formed, whether or not its table lives):
// the serial of its table and its index.
bool placeholder_of(const char *p, unsigned *serial, size_t *index);

// Expands every placeholder of text back into its value (for messages).
std::string expand(const std::string &text);

// Words handed to eval: text that needs no quoting goes as it is, anything
// else through a scratch variable, so eval never reads it as script.
class ScratchWords {
public:
    explicit ScratchWords(zemloInterp *interp) : interp(interp) {}
    ~ScratchWords();
    ScratchWords(const ScratchWords &) = delete;
    ScratchWords &operator=(const ScratchWords &) = delete;
    std::string word(const std::string &value);
    // Whether word(value) is value itself.
    static bool is_inert(const std::string &value);

private:
    zemloInterp *interp;
    std::vector<std::string> names;
};

}  // namespace exprv
