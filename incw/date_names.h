// Names of days and months and the lengths of the months, shared by the
// calendar routines, the date formatter and the date commands.
#pragma once

extern const char *const day_names[7];      // "Sunday" .. "Saturday"
extern const char *const day_abbrevs[7];    // "Sun" .. "Sat"
extern const char *const month_names[12];   // "January" .. "December"
extern const char *const month_abbrevs[12]; // "Jan" .. "Dec"
extern const int days_per_month[12];        // February as 28
