// The built-in handlers that may write bytes of their own words (an escape
// decoded in place, a word emptied): eval hands them copies. Every other
// built-in handler only reads its words, which checking builds verify after
// each call (engine/core/builtin_table.h).
#pragma once

#include "engine/core/interp.h"

bool zemloWritesWords(zemloCmdFunc handler);
