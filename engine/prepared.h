// Prepared scripts: a script text that eval meets again (a proc body, a loop
// body or condition, an `eval` text) is cut into tokens once and kept, keyed
// by its content, so that later runs skip the tokeniser. Running the prepared
// form does exactly what the token loop does with the text, step for step.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/interp.h"

namespace prepared {

struct Script;

// The prepared form of text[0..len), or NULL when the text is to be read
// token by token this time (first sight, too long, or a text whose reading
// depends on what it finds at run time).
Script *lookup(const char *text, int32_t len);

// Runs a prepared script; the caller has checked and raised the nesting depth
// as eval does for every script.
int run(zemloInterp *interp, Script *script, short substOnly);

// Bytes the kept scripts take now, and the bound they are held under.
size_t bytes_held();
size_t byte_budget();

}  // namespace prepared
