#include "platform/time_zone.h"

#include <time.h>

namespace {

// The offset east of universal time in seconds of a moment, and whether it
// is daylight time then.
bool offset_at(time_t when, long *east, bool *dst) {
    struct tm t;
    if (!localtime_r(&when, &t)) return false;
    *east = t.tm_gmtoff;
    *dst = t.tm_isdst > 0;
    return true;
}

}  // namespace

int os_time_zone(OsTimeZone *out) {
    tzset();
    *out = OsTimeZone();
    const time_t now = time(nullptr);
    long east_now = 0;
    bool dst_now = false;
    if (!offset_at(now, &east_now, &dst_now)) return 0;
    out->standard_name = tzname[0] ? tzname[0] : "";
    out->daylight_name = tzname[1] ? tzname[1] : "";
    // Standard and daylight offsets: look across the coming year, a fortnight at a time.
    long standard_east = dst_now ? 0 : east_now, daylight_east = dst_now ? east_now : 0;
    bool seen_standard = !dst_now, seen_daylight = dst_now;
    for (int i = 1; i <= 27 && !(seen_standard && seen_daylight); i++) {
        long east = 0;
        bool dst = false;
        if (!offset_at(now + static_cast<time_t>(i) * 14 * 86400, &east, &dst)) break;
        if (dst && !seen_daylight) daylight_east = east, seen_daylight = true;
        if (!dst && !seen_standard) standard_east = east, seen_standard = true;
    }
    if (!seen_standard) standard_east = -timezone;
    out->bias = static_cast<int>(-standard_east / 60);
    if (!seen_daylight) return out->state = 0;
    out->daylight_bias = static_cast<int>(-(daylight_east - standard_east) / 60);
    return out->state = dst_now ? 2 : 1;
}

long os_timezone_seconds() {
    tzset();
    return timezone;
}

std::string os_tzname_standard() {
    tzset();
    return tzname[0] ? tzname[0] : "";
}
