// The date formatter (one letter per field: "Y-m-d H:i:s" gives
// "2023-01-15 13:05:09"), ordinal suffixes and the build-date text.
#pragma once

#include <time.h>

enum { FORMAT_DATE_SIZE = 512 };

// Formats t by pattern into out (FORMAT_DATE_SIZE bytes); returns out. A NULL,
// empty or over-long pattern gives "".
char *format_date(const char *pattern, char *out, const struct tm *t);
// The same into a static buffer, overwritten by each call.
char *format_date_tm(const char *pattern, const struct tm *t);
// The universal time of *when.
char *format_date_gmt(const char *pattern, char *out, const time_t *when);
char *format_date_time_t(const char *pattern, char *out, time_t when);

// "st", "nd", "rd" or "th" of a day of the month by its last digit (11 to 19
// all "th", and 111 "st").
const char *ordinal_suffix_str(int n);
// The suffix into buf (3 bytes); n of 0 or less leaves buf as it is.
char *ordinal_suffix(int n, char *buf);
// The same in a static buffer (starts as "xx").
char *ordinal_suffix_static(int n);

// "Mmm dd yyyy" as a new heap string "yyyy/Mmm/dd"; NULL for NULL or "".
char *build_date_to_ymd(const char *text);
