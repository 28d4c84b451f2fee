// Direct entries of built-in handlers that look a variable up by name: the
// prepared runner keeps a memo for the name a command writes out, and the
// entry finds the variable through it instead of by a search.
#pragma once

#include "engine/interp.h"

// The direct entry of handler (engine/builtin_table.h), or NULL.
zemloCmdFunc zemloDirectEntryOf(zemloCmdFunc handler);
