// Reading date and time texts: times as h:m[:s], dates as year/month/day,
// day/month/year (numbers or a month abbreviation, "/" or "-" between) or
// yyyymmdd.
#pragma once

// Sentinel of parse_date_string for a text that is no date.
enum { DATE_PARSE_FAILED = 9999999 };

// 1 for a time text: at most 9 characters, digits and one or two colons,
// not starting with a colon.
int is_time_string(const char *text);
// The day fraction of a time text; -1 for no time or a field out of range.
double parse_time_string(const char *text);
// The serial of a date text (a whole number), or DATE_PARSE_FAILED.
double parse_date_string(const char *text);
