// The first condition of `if` with conditions as expressions: its text
// trimmed, its words substituted and joined, the join evaluated. A condition
// of plain words and references to variables and array elements is read
// once into its pieces, so that a run reads the values it names and writes
// the join itself, with no tokenising; when every value is a number the join
// has the shape the condition was read with, and the shape's program runs on
// the values as its numbers, found without a lookup by text.
#pragma once

struct zemloInterp;
struct zemloExprValue;

namespace compiled {

// The value of the condition into *value and the code, as the general
// course gives them. A condition or values not of that kind take the general
// course here, on the condition's trimmed text as kept; -1, having done
// nothing, when no condition can be kept now.
int evaluate_substituted(zemloInterp *interp, const char *cond, zemloExprValue *value);

// Drops the conditions read so far.
void forget_conditions();

}  // namespace compiled
