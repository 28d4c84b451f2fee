// Shapes of expression texts made of numbers and operators only, as an
// unbraced `expr $a + $b` gives them: a new text on each pass, but few
// shapes (the text with each number taken out). The normaliser and the
// scanner treat every number alike whatever its digits, so the plan recorded
// for one text of a shape serves every other text of it, its literals made
// that text's numbers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/expr_plan.h"

namespace exprshape {

const size_t kLongest = 160;  // longest text read for its shape
const int kMostRuns = 24;     // most numbers in it

// A text read as its shape: the text with each number ("#" in the shape) a
// run of digits and points that starts with a digit.
struct Reading {
    char shape[kLongest];
    size_t len = 0;
    const char *run_at[kMostRuns];
    uint32_t run_len[kMostRuns];
    int runs = 0;
};

// Reads the words expr joins (argv[1..argc-1], blanks between); false when
// they are not only numbers, blanks, parentheses and operator characters, or
// too long.
bool read(int argc, char *const *argv, Reading *r);

// The plan of r's shape with its literals made r's numbers, held while this
// lives; no plan when the shape is not known, or is in use by a replay now
// running.
class Use {
public:
    explicit Use(const Reading &r);
    ~Use();
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;
    const exprplan::Plan *plan() const { return plan_; }
    // Whether the shape has been learnt (with a plan or found to have none).
    bool known() const { return known_; }

private:
    struct Entry *entry_ = nullptr;
    const exprplan::Plan *plan_ = nullptr;
    bool known_ = false;
};

// After a text of r's shape was evaluated without error to its normal form
// `normal` (the plan of which may now be kept): learns the shape from it.
void learn(const Reading &r, const char *normal);

// Forgets every shape not in use, with its plan.
void forget();

}  // namespace exprshape
