// The struct command's subcommands, shared between its units.
#pragma once

#include "engine/core/interp.h"

namespace structcmd {

// `struct create` and the name form; argv is the whole command.
int create(zemloInterp *interp, int argc, char **argv);
// Checks the fields, sizes the block and makes the variables; sets the result.
int create_from_fields(zemloInterp *interp, const char *name, long declared, int count, char **fields,
                       const char *init);

}  // namespace structcmd
