// Interpreter option settings, process-wide and shared by every interpreter.
// The `option` and `autoexec` commands show and change them.
#pragma once

#include <stdint.h>

extern int16_t opt_autoexec;        // unknown commands run as system commands
extern int32_t opt_console_echo;
extern int16_t opt_verbose;         // the error reporter prints messages
extern int16_t opt_escape;          // commands unescape their arguments
extern int16_t opt_flow_uses_eval;  // conditions are scripts (1) or expressions (0)
extern int16_t opt_preprocessor;
extern int32_t opt_stacktrace;      // eval keeps the call-trace stack
extern int32_t opt_breakpoint;

// Settings file whose [Config] keys `option ... reset` and `autoexec` read
// again. Nothing sets it, so those re-reads find nothing and change nothing.
extern char interp_settings_path[261];
