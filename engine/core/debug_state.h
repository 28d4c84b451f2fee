// Debugging state that eval and the reporters consult: the debug and NDEBUG
// switches, trace-to-log, and the single-step state.
#pragma once

#include <stdint.h>

extern int16_t zemlo_debug;          // extra progress messages
extern int16_t zemlo_ndebug;         // mutes `debug print`, turns `assert` off
extern int16_t zemlo_trace_to_log;   // traced commands go to the trace log
extern char zemlo_trace_log_name[261];  // default "trace.log"
extern int16_t zemlo_single_step;    // set by `halt`, cleared by `resume` and the prompt

// Writer of one trace-log line (the trace log's own); eval writes nothing
// while it is NULL.
typedef void (*zemloTraceLogWriter)(const char *file, char **items, int count);
extern zemloTraceLogWriter zemlo_trace_log_writer;

struct zemloInterp;
// The single-step prompt shown before a command: 0 runs it, 6 quits.
int zemloSingleStepPrompt(zemloInterp *interp, const char *first_word);
