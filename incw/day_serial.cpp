/*
 * Converts between the system clock, broken-down local times, epoch seconds and day serials.
 * mktime_no_dst is the shared step for local times taken as given, and the serial of a calendar
 * date is its day number less DAY_NUMBER_SERIAL_ZERO. date_serial_to_tm returns a static record,
 * which date_serial_to_time_t copies before converting it further.
 */
#include "incw/day_serial.h"

#include <math.h>
#include <string.h>

#include "incw/calendar.h"
#include "incw/numhelpers.h"
#include "platform/clock.h"

int current_year() {
    time_t now = time(nullptr);
    if (now == static_cast<time_t>(-1)) return 0;
    struct tm t;
    if (!localtime_r(&now, &t)) return 0;
    return t.tm_year + 1900;
}

struct tm *systemtime_to_tm(struct tm *dest, const OsSystemTime *st, struct tm *scratch) {
    memset(scratch, 0, sizeof *scratch);
    scratch->tm_year = st->year - 1900;
    scratch->tm_mon = st->month - 1;
    scratch->tm_mday = st->day;
    scratch->tm_hour = st->hour;
    scratch->tm_min = st->minute;
    scratch->tm_sec = st->second;
    *dest = *scratch;
    return dest;
}

time_t local_time_now() {
    OsSystemTime st;
    os_local_time(&st);
    struct tm t, scratch;
    systemtime_to_tm(&t, &st, &scratch);
    return mktime_no_dst(&t);
}

static long seconds_of_day(const struct tm *t) {
    return t->tm_hour * 3600L + t->tm_min * 60L + t->tm_sec;
}

time_t mktime_no_dst(struct tm *t) {
    // Must be taken before mktime, which rewrites the fields of t.
    const long asked = seconds_of_day(t);
    t->tm_isdst = 0;
    time_t result = mktime(t);
    if (result == static_cast<time_t>(-1)) return result;
    // With the flag forced to 0, noon in summer may come back as 13:00: 43200 - 46800 is -3600,
    // and adding that to the result makes the local time read noon again.
    long shift = asked - seconds_of_day(t);
    // A shift that carried the time over midnight shows as nearly a day.
    if (shift > 43200) shift -= 86400;
    // The opposite crossing: 00:30 asked and 23:30 received gives 1800 - 84600 = -82800, which
    // becomes 3600.
    if (shift < -43200) shift += 86400;
    if (shift != 0) {
        result += shift;
        // Refills the record so that it agrees with the moved result.
        localtime_r(&result, t);
    }
    return result;
}

double now_as_date_serial() {
    // From the local fields themselves, so the serial shows the local wall
    // clock whatever the time zone and its daylight saving.
    OsSystemTime st;
    os_local_time(&st);
    const int32_t days = ymd_to_day_number(st.year * 10000 + st.month * 100 + st.day);
    return days - DAY_NUMBER_SERIAL_ZERO + hms_to_day_fraction(st.hour, st.minute, st.second);
}

double time_t_to_date_serial(double seconds) { return seconds / 86400.0 + SERIAL_EPOCH; }

int64_t date_serial_to_seconds(double serial) {
    // Written as a negated comparison so that NaN gives 0 too.
    if (!(serial > SERIAL_EPOCH)) return 0;
    return x86_double_to_i64((serial - SERIAL_EPOCH) * 86400.0);
}

struct tm *date_serial_to_tm(double serial, int normalise) {
    static struct tm result;
    double whole = 0;
    const double frac = modf(serial, &whole);
    // NaN fails both comparisons and so gives NULL as well.
    if (!(whole >= SERIAL_EPOCH && whole <= SERIAL_LAST_DATE)) return nullptr;
    const long s = lround(frac * 86400.0);
    struct tm t;
    memset(&t, 0, sizeof t);
    t.tm_sec = static_cast<int>(s % 60);
    t.tm_min = static_cast<int>((s / 60) % 60);
    // Rounding can make s 86400; the hour is then 24 and mktime carries it into the next day.
    t.tm_hour = static_cast<int>(s / 3600);
    t.tm_year = 70;
    t.tm_mon = 0;
    // Days are counted from 1 January 1970 and left for mktime to carry: serial 44941 gives day
    // 19373, which becomes 2023-01-15.
    t.tm_mday = static_cast<int>(whole - SERIAL_EPOCH) + 1;
    t.tm_isdst = -1;
    if (normalise) {
        if (mktime(&t) == static_cast<time_t>(-1)) return nullptr;
    } else if (mktime_no_dst(&t) == static_cast<time_t>(-1)) {
        return nullptr;
    }
    result = t;
    return &result;
}

time_t date_serial_to_time_t(double serial) {
    struct tm *t = date_serial_to_tm(serial, 0);
    if (!t) return static_cast<time_t>(-1);
    struct tm copy = *t;
    return mktime_no_dst(&copy);
}

void tm_from_fields(struct tm *t, int year, int month, int day, int hour, int minute, int second) {
    memset(t, 0, sizeof *t);
    t->tm_year = year - 1900;
    t->tm_mon = month - 1;
    t->tm_mday = day;
    t->tm_hour = hour;
    t->tm_min = minute;
    t->tm_sec = second;
    const int32_t n = ymd_to_day_number(year * 10000 + month * 100 + day);
    // The day number less 365 is the Gregorian ordinal, whose day 1 was a Monday.
    t->tm_wday = n > 0 ? static_cast<int>((n - 366 + 1) % 7) : 0;
    // year * 10000 + 101 is 1 January of that year, which itself gets 0.
    t->tm_yday = n > 0 ? static_cast<int>(n - ymd_to_day_number(year * 10000 + 101)) : 0;
    // mktime works on a copy and only its daylight flag is taken, so the calendar fields stand
    // even when it fails.
    struct tm probe = *t;
    probe.tm_isdst = -1;
    t->tm_isdst = mktime(&probe) == static_cast<time_t>(-1) ? 0 : (probe.tm_isdst > 0);
}
