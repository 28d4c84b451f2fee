// Values that an expression produced while it runs (results of bracketed
// commands): they stand in the working text as placeholders and are always
// operands, never code, however they were written.
#pragma once

#include <string>
#include <vector>

#include "engine/interp.h"

namespace exprv {

// Placeholder bytes around a value's reference in a working text.
const char kOpen = '\x01';
const char kClose = '\x02';

// Registers a value table for the duration of one evaluation.
class ValueTable {
public:
    ValueTable();
    ~ValueTable();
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
