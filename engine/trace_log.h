// The trace log: one line per traced command, appended to a file.
#pragma once

#include "engine/interp.h"

// Appends "time","item",... and CR LF to file; nothing without items.
void trace_log_write(const char *file, char **items, int count);

// The words of a command (cmd its entry) as the trace log may show them:
// out (argc + 1 slots) receives argv with every password value masked.
void trace_log_mask_words(zemloInterp *interp, const zemloCmd *cmd, int argc, char **argv,
                          char **out);
