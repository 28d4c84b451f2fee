// The compiled form's way into zemloEvalExpr and expr (engine/expr/expr_infix.h):
// a text's program from the store, run where it may run, the general path
// otherwise. In checking builds every run that did nothing a second
// evaluation could not undo is compared with the scanner's evaluation of
// the same text, whose outcome is then the one kept.
#pragma once

#include <string>

#include "engine/compiled/expr_run.h"
#include "engine/expr/expr_infix.h"

namespace compiled {

// Where an evaluation leaves its value: a heap string (*heap, NULL when
// none), or the caller's value.
struct Sink {
    char **heap = nullptr;
    zemloExprValue *value = nullptr;
};

// zemloEvalExpr's course for text: its program found and run where it may
// run, the general path otherwise.
int evaluate_text(zemloInterp *interp, const char *text, const Sink &out);
// The same for a text just written (a join), which stands at no place a
// program was found for: its program is looked for by its shape or its
// bytes only (the same one the place would lead to).
int evaluate_new_text(zemloInterp *interp, const char *text, const Sink &out);
// The same with the program of text's shape known, and text's numbers.
int evaluate_program(zemloInterp *interp, const char *text, const Code &code, const Params *params,
                     const Sink &out);

// Links the compiled form into the engine; the command table of a program
// calls it before main runs.
void link_expressions();

}  // namespace compiled
