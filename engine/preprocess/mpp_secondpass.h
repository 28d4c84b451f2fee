// The preprocessor's second pass: [calc ...] and [expr ...] rewrites.
#pragma once

#include <string>

#include "engine/preprocess/preprocess.h"

class AssocList;

// Rewrites text in place. Returns false after a bad expression (reported);
// a normaliser failure sets counters->code to -13.
bool mpp_second_pass(std::string &text, AssocList *macros, MppCounters *counters);
