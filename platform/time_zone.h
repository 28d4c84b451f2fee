// The time zone as the C library has it (TZ honoured, else the system's
// setting), in the terms the system's time-zone query uses.
#pragma once

#include <string>

struct OsTimeZone {
    // 0 the zone has no daylight saving, 1 standard time now, 2 daylight time now.
    int state = 0;
    int bias = 0;           // minutes: universal time = local standard time + bias
    int daylight_bias = 0;  // minutes added to bias in daylight time (-60 for one hour ahead)
    std::string standard_name, daylight_name;
};

// Reads the zone afresh (after the environment may have changed TZ); returns state.
int os_time_zone(OsTimeZone *out);
// The C library's figures after tzset: seconds west of universal time of
// standard time, and the standard time's abbreviation ("" when none).
long os_timezone_seconds();
std::string os_tzname_standard();
