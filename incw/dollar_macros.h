// Dollar macros in texts such as prompts: $env.NAME, and date and time
// macros ($dddd, $yyyy, $hh:$ii:$ss, $fulldate, ...), found without regard to
// case ($O only in upper case).
#pragma once

#include <time.h>

// Expands the macros of the heap string *text for the time t; the string may
// be replaced, and the new one is stored back. NULL pointers, a NULL record
// and an empty text are left alone.
char *expand_dollar_macros(char **text, const struct tm *t);
// The same for the local time now.
char *expand_dollar_macros_now(char **text);
