// The process's one console: the model, opened on first use with the
// terminal's size (80 x 24 without one), and standard output routed through
// it so that everything printed lands in its cells and, on a terminal, is
// drawn there. Routines change the model and then call console_emit.
#pragma once

#include <stddef.h>

#include "platform/console_model.h"

ConsoleModel &console_state();
// Routes standard output through the model; false when standard output is closed.
bool console_attach();
// Pushes what the program has printed so far through the model, so that a
// change made next comes after it.
void console_sync();
// Writes the model's pending terminal bytes; false when the write fails.
bool console_emit();
// Program bytes written straight to the console, past stdio's buffer.
bool console_write_bytes(const char *bytes, size_t n);
