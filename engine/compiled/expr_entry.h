// The compiled form's way into zemloEvalExpr and expr (engine/expr/expr_infix.h):
// a text's program from the store, run where it may run, the general path
// otherwise. In checking builds every run that did nothing a second
// evaluation could not undo is compared with the scanner's evaluation of
// the same text, whose outcome is then the one kept.
#pragma once

namespace compiled {

// Links the compiled form into the engine; the command table of a program
// calls it before main runs.
void link_expressions();

}  // namespace compiled
