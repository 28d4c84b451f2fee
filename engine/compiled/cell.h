// A value cell of the compiled form: a text, or a number whose text is
// written only when something reads it as text. A number stands for the text
// its operator command would have written: an integer as its decimal text
// (an unsigned one after a shift), a real as the value its "%.15f" text reads
// back as, so that the next operator computes on exactly what it would have
// read.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "engine/numbers/ops_numbers.h"
#include "incw/numtext.h"

namespace compiled {

// Longest text of a number a cell writes (format_real of the largest double).
const size_t kNumberText = 400;

struct Cell {
    std::string text;
    bool present = false;  // holds a value (an operand the scanner would push)
    bool written = true;   // text holds the value's text
    bool number = false;   // num holds the value
    bool scaled = false;   // a real num, its text that of digits / 10^15 (scaled_real_15)
    bool negative = false; // with the sign
    uint64_t digits = 0;
    OpsNumber num;
    // A bracket's short value held here instead of in text, which stays
    // empty until spell_short puts it there: the quick course reads it as it
    // stands, and a string's assignment costs more than the whole read.
    static const size_t kShort = 24;
    bool in_short = false;
    uint8_t short_len = 0;
    char short_text[kShort];

    void clear() {
        text.clear();
        present = false;
        written = true;
        number = false;
        in_short = false;
    }
    // The value is text t (a result, a bracketed value, a variable's value).
    void set_text(const char *t, size_t n) {
        text.assign(t, n);
        present = true;
        written = true;
        number = false;
        in_short = false;
    }
    // The same for a text t of fewer than kShort bytes (n), held in short_text.
    void set_short(const char *t, size_t n) {
        __builtin_memcpy(short_text, t, n);
        short_text[n] = '\0';
        short_len = (uint8_t)n;
        in_short = true;
        present = true;
        written = true;
        number = false;
    }
    // Its text, wherever it is held now.
    const char *chars() const { return in_short ? short_text : text.c_str(); }
    size_t length() const { return in_short ? short_len : text.size(); }
    // A short text moved into text, for the readers of text.
    void spell_short() {
        if (!in_short) return;
        text.assign(short_text, short_len);
        in_short = false;
    }
    void set_text(const std::string &t) { set_text(t.data(), t.size()); }
    // The value is a number (its text written when read). Field by field: a
    // number just written so would make a copy of the whole wait for those
    // writes.
    void set_number(OpsNumber::Kind kind, int64_t whole, double value) {
        present = true;
        number = true;
        written = false;
        num.kind = kind;
        num.whole = whole;
        num.value = value;
    }
};

// Writes num as its operator writes it into buf (kNumberText bytes); its length.
size_t write_number(const OpsNumber &num, char *buf);
// The same for the number of c, its text quicker when c has it scaled.
size_t write_cell_number(const Cell &c, char *buf);

// The cell's text, written now if it was not yet.
const std::string &text_of(Cell &c);

// What an operator answered with, as the cell's value: a real is rounded to
// what its text reads back as, and one whose text reads as no number (an
// infinity, a NaN) stays text.
void put_real(Cell &c, const OpsNumber &n);
inline void put_number(Cell &c, const OpsNumber &n) {
    if (n.kind == OpsNumber::kReal) {
        double rounded;
        if (!real_text_value_15(n.value, &rounded, &c.digits, &c.negative)) {
            put_real(c, n);
            return;
        }
        c.set_number(OpsNumber::kReal, n.whole, rounded);
        c.scaled = true;
        return;
    }
    c.set_number(n.kind, n.whole, n.value);
}
inline void put_integer(Cell &c, int64_t whole) { c.set_number(OpsNumber::kSigned, whole, 0.0); }

// to takes from's number (its text, the same, is written when read).
inline void take_number(Cell &to, const Cell &from) {
    to.set_number(from.num.kind, from.num.whole, from.num.value);
    to.scaled = from.scaled;
    to.negative = from.negative;
    to.digits = from.digits;
}

// A number's text reads back as the number: an integer's exactly (an
// unsigned one as its 64-bit pattern), a real's "%.15f" text as the value
// kept, and neither looks like anything but a number.
inline OpsMathOperand math_of_number(const OpsNumber &num) {
    OpsMathOperand o;
    o.real = num.kind == OpsNumber::kReal;
    o.value = num.value;
    o.whole = num.whole;
    return o;
}

// The same for the relational operators: an integer is of class 1, a real of class 2.
inline OpsCompareOperand compare_of_number(const OpsNumber &num) {
    OpsCompareOperand o;
    o.cls = num.kind == OpsNumber::kReal ? 2 : 1;
    o.whole = num.whole;
    o.value = num.value;
    o.text = nullptr;
    return o;
}

}  // namespace compiled
