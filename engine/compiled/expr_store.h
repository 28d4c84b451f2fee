// Where compiled expressions are kept: a bounded store by text, and one by
// shape for texts that come new on every pass but keep their form (an
// unbraced `expr $a + $b`, a condition substituted before it is evaluated):
// the text with each number taken out. The normaliser and the scanner treat
// every number alike whatever its digits, so the program compiled for one
// text of a shape, with its numbers as parameters, serves every other.
//
// find() is the one place that asks for a text's program. Once words carry
// shared values with kept forms, a word's value can carry its program as one
// of them; find would ask the value first and this store would keep only
// the texts no value holds.
#pragma once

#include <stddef.h>

#include <memory>
#include <string_view>

#include "engine/compiled/code.h"
#include "engine/compiled/expr_run.h"

namespace compiled {

// What a text is: one zemloEvalExpr evaluates as it stands, or the joined
// words of expr, normalised (aop) first.
enum class Kind : uint8_t { kEvaluate, kCommand };

// The program of text, compiled when the text comes the second time; NULL
// before. Held by the caller while it runs.
std::shared_ptr<const Code> find(Kind kind, std::string_view text);
// The program of text (a whole C string) when it is one of the few found
// last, else NULL: what find answers first, at no cost beyond comparing the
// bytes once (the length is not measured first).
const std::shared_ptr<const Code> *find_recent(Kind kind, const char *text);

// A text read as its shape: the words joined with blanks, each number (a run
// of digits and points that starts with a digit, standing apart from names)
// taken out, with where it stood.
const size_t kLongestShape = 160;
struct Shape {
    char text[kLongestShape];
    size_t len = 0;
    Params numbers;
};
// Reads words[0 .. n); false when they are not only numbers, names, blanks,
// parentheses and operator characters, have no number, or are too long.
bool read_shape(const char *const *words, int n, Shape *s);
// The program of the shape, compiled when it comes the second time.
std::shared_ptr<const Code> find_shape(Kind kind, const Shape &s);

// Drops every program (those in use stay with their holders).
void forget();

}  // namespace compiled
