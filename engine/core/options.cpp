// Option settings with their defaults.
#include "engine/core/options.h"

int16_t opt_autoexec = 1;
int32_t opt_console_echo = 0;
int16_t opt_verbose = 1;
int16_t opt_escape = 1;
int16_t opt_flow_uses_eval = 1;
int16_t opt_preprocessor = 1;
int32_t opt_stacktrace = 0;
int32_t opt_breakpoint = 0;

// Takes a path of at most 260 characters, as the last byte is for the NUL.
char interp_settings_path[261] = "";
