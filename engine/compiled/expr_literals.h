// How a literal written in an expression goes to its operator: eval makes a
// word of its text when the operator's command line runs, and where that
// word is a text, a variable's value or an array element's, the compiled
// form reads it the same way without eval (code.h, Recipe).
#pragma once

#include "engine/compiled/code.h"

namespace compiled {

// Sets l's recipe (and what it needs) from l.text.
void read_literal(Literal &l);

}  // namespace compiled
