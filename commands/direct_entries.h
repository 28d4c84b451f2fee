// Direct entries of built-in handlers that look a variable up by name: the
// prepared runner keeps a memo for the name a command writes out, and the
// entry finds the variable through it instead of by a search.
#pragma once

#include "engine/core/interp.h"

// The direct entry of handler (engine/core/builtin_table.h), or NULL. Each handler
// given one here was read for it: it writes no byte of its words (names with
// an element or escapes are parsed from copies), changes no pointer of argv
// and keeps none past its return.
zemloCmdFunc zemloDirectEntryOf(zemloCmdFunc handler);
