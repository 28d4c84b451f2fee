// The system's clocks: a monotonic millisecond count, the time since the
// process started, the wall clock in milliseconds, and the broken-down
// local and universal times.
#pragma once

#include <stdint.h>

// Milliseconds of a monotonic clock (never goes back, ignores clock changes).
uint64_t os_monotonic_ms();
// Milliseconds since the process started, on the same monotonic clock.
uint64_t os_process_ms();
// Milliseconds since 1970-01-01 00:00 UTC.
int64_t os_epoch_ms();

// A calendar time in fields, as the system's time queries give it: the year
// in full, month 1..12, weekday 0 (Sunday)..6.
struct OsSystemTime {
    uint16_t year, month, day_of_week, day, hour, minute, second, milliseconds;
};
// The current local time (time zone from TZ or the system's setting).
void os_local_time(OsSystemTime *out);
// The current universal time.
void os_utc_time(OsSystemTime *out);
