/*
 * Turns the POSIX monotonic and real-time clocks into millisecond counts and calendar fields. The
 * process time is the distance from a start value taken during static initialisation, so both
 * readings must use the same clock.
 */
#include "platform/clock.h"

#include <time.h>

namespace {

uint64_t clock_ms(clockid_t id) {
    struct timespec ts;
    if (clock_gettime(id, &ts) != 0) return 0;
    // 2 s and 345678901 ns give 2000 + 345 = 2345; the part below a millisecond is cut off.
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Read when the program's static data is set up, before main runs.
const uint64_t process_start_ms = clock_ms(CLOCK_MONOTONIC);

void fill(OsSystemTime *out, const struct tm &t, long nsec) {
    // struct tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    out->year = static_cast<uint16_t>(t.tm_year + 1900);
    out->month = static_cast<uint16_t>(t.tm_mon + 1);
    out->day_of_week = static_cast<uint16_t>(t.tm_wday);
    out->day = static_cast<uint16_t>(t.tm_mday);
    out->hour = static_cast<uint16_t>(t.tm_hour);
    out->minute = static_cast<uint16_t>(t.tm_min);
    out->second = static_cast<uint16_t>(t.tm_sec);
    out->milliseconds = static_cast<uint16_t>(nsec / 1000000);
}

void now_fields(OsSystemTime *out, bool local) {
    if (!out) return;
    struct timespec ts;
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) {
        ts.tv_sec = time(nullptr);
        ts.tv_nsec = 0;
    }
    struct tm t = {};
    if (local) {
        // localtime_r need not read TZ itself, so a changed zone is picked up here.
        tzset();
        localtime_r(&ts.tv_sec, &t);
    } else {
        gmtime_r(&ts.tv_sec, &t);
    }
    fill(out, t, ts.tv_nsec);
}

}  // namespace

uint64_t os_monotonic_ms() { return clock_ms(CLOCK_MONOTONIC); }

uint64_t os_process_ms() {
    uint64_t now = clock_ms(CLOCK_MONOTONIC);
    // A failed clock read gives 0; the comparison then yields 0 instead of a wrapped, huge
    // difference.
    return now > process_start_ms ? now - process_start_ms : 0;
}

int64_t os_epoch_ms() {
    struct timespec ts;
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return static_cast<int64_t>(time(nullptr)) * 1000;
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void os_local_time(OsSystemTime *out) { now_fields(out, true); }
void os_utc_time(OsSystemTime *out) { now_fields(out, false); }
