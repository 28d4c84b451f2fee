// The trace log: one line per traced command, appended to a file.
#pragma once

// Appends "time","item",... and CR LF to file; nothing without items.
void trace_log_write(const char *file, char **items, int count);
