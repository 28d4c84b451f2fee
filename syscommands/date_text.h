// What the date commands share: splitting a date-and-time text into its
// parts, the time of day of a serial, results, and the frame facts for messages.
#pragma once

#include <string>

#include "engine/core/interp.h"

namespace dates {

int level(zemloInterp *interp);

// Sets text, or a whole number, as the result; code 0.
int set_text(zemloInterp *interp, const char *text);
inline int set_text(zemloInterp *interp, const std::string &text) { return set_text(interp, text.c_str()); }
int set_number(zemloInterp *interp, long long n);

struct DateTimeParts {
    bool has_date = false, has_time = false;
    std::string date, time;
};

// Splits text at its first blank or tab (the part holding ':' is the time,
// in either order); a text without one is a time when it holds ':', else a
// date. A missing part is taken from second (may be NULL) when that does
// not begin with '-': a time when it holds ':', a date when it holds '-' or '/'.
DateTimeParts split_date_time(const char *text, const char *second);

// Hours, minutes and seconds of a serial's fraction: the fraction times
// 86400.1, truncated, every part as its absolute value.
void serial_time_of_day(double serial, int *hours, int *minutes, int *seconds);
// The same for a command called name; an hour past 23 is reported as out of
// range, with "0.0" as the result: false then.
bool serial_time_checked(zemloInterp *interp, const char *name, double serial, int *hours, int *minutes,
                         int *seconds);

// Epoch seconds of a serial as (serial + 2e-9 - 25569) * 86400, truncated.
long long serial_epoch_seconds(double serial);

}  // namespace dates
