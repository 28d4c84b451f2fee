// The preprocessor's first pass: comments, directives, macros, escapes and
// the bracket counts.
#pragma once

#include <string>

#include "engine/preprocess/preprocess.h"

class AssocList;

// Reads script into out. Returns false after a fatal error (the text is then
// lost); a stop that keeps the text so far returns true with the error line
// set in the counters.
bool mpp_first_pass(const char *script, AssocList *macros, MppCounters *counters, short eval_if,
                    std::string &out);
