// Prepared scripts: a script text that eval meets again (a proc body, a loop
// body or condition, an `eval` text) is cut into tokens once and kept, keyed
// by its content, so that later runs skip the tokeniser. Running the prepared
// form does exactly what the token loop does with the text, step for step.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/core/interp.h"

struct zemloHeldScript;

namespace prepared {

struct Script;

// The prepared form of text[0..len), or NULL when the text is to be read
// token by token this time (first sight, too long, or a text whose reading
// depends on what it finds at run time). *again, when given, tells whether a
// NULL may turn into a prepared form on a later lookup (first sight only).
Script *lookup(const char *text, int32_t len, bool *again = nullptr);

// A held script stays kept, whatever the budget, until released: a command
// that runs it again and again keeps the pointer between its runs.
void hold(Script *script);
void release(Script *script);

// zemloEvalHeld for a bracketed command of a compiled expression or
// condition, run again and again from where it stands: a script found and
// checked before runs its steps (a simple command's in line) without the
// held script's other looks; the same code, result, counts and reports.
int run_bracket(zemloInterp *interp, zemloHeldScript &held);

// Moves on whenever kept scripts are dropped: a script that lookup handed out
// stays usable while this is unchanged (a caller may keep the pointer between
// runs instead of looking the text up again).
uint64_t drops();

// Bytes the kept scripts take now, and the bound they are held under.
size_t bytes_held();
size_t byte_budget();

}  // namespace prepared
