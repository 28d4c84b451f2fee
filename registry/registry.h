// The one table of built-in command names and their handlers. A program that
// holds it has it linked into the engine (engine/core/builtin_table.h).
#pragma once

#include "engine/core/interp.h"

// Registers every built-in command; flag 0 also registers `exit`.
int zemloRegisterCommands(zemloInterp *interp, short flag);
