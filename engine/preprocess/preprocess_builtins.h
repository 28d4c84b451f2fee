// Values of the preprocessor's built-in names (#__LINE__, #__DATE__, ...).
#pragma once

#include <stdint.h>

#include <string>

// The script that `load` keeps for `run` and `dump` (process-wide; the loop's,
// engine/cli.h), whose path #__FILE__ gives.
struct zemloLoadedScriptState {
    char *text;        // heap string, or NULL
    int32_t loaded;    // set when `load` kept a script
    char path[261];    // "" when none; shown in the console title
    int32_t running;   // set while `run` (or a `source` line of the loop) runs
};
extern zemloLoadedScriptState zemloLoadedScript;

// 1 when s starts with one of the six built-in names; exact_case demands the
// upper-case spelling. The names are nine characters long.
int mpp_builtin_at(const char *s, int exact_case);

// The replacement of the built-in name at s (see mpp_builtin_at) for the
// given 1-based line; "<unknown>" where the fact cannot be had. *available
// is cleared when the fact is missing (a #define then defines nothing).
std::string mpp_builtin_value(const char *s, int line, int *available);
