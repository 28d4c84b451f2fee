// How a literal written in an expression goes to its operator: eval makes a
// word of its text when the operator's command line runs, and where that
// word is a text, a variable's value or an array element's, the compiled
// form reads it the same way without eval (code.h, Recipe).
#pragma once

#include "engine/compiled/code.h"

namespace compiled {

// Sets l's recipe (and what it needs) from l.text.
void read_literal(Literal &l);

// The parts of a subscript made of "$name" references and text eval takes as
// it stands between them ("$i,$j", "row$r"); false when eval has more to do
// with it.
bool read_key_parts(const std::string &sub, std::vector<Literal::KeyPart> &parts);

}  // namespace compiled
