/*
 * Turns a broken-down time into text one pattern letter at a time, and also makes ordinal suffixes
 * and reorders a build date. format_date is the centre: it copies the pattern, lets apply_alias
 * swap in a longer one, reads the zone facts once and then asks letter_text about each character.
 * The other format_date variants supply a buffer or a record and end in format_date.
 * format_date_tm and ordinal_suffix_static return static buffers, so a result must be used or
 * copied before the next call.
 */
#include "incw/date_format.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/calendar.h"
#include "incw/crt_numbers.h"
#include "incw/date_names.h"
#include "incw/day_serial.h"
#include "platform/time_zone.h"

namespace {

std::string printf_text(const char *format, long value) {
    char buf[32];
    snprintf(buf, sizeof buf, format, value);
    return buf;
}

// "+hhmm" or "+hh:mm" of an offset given in seconds west of universal time.
std::string offset_text(long seconds_west, bool colon) {
    char buf[16];
    // Dividing by a negative number turns seconds west into a signed offset: -19800 gives 5 hours
    // and its remainder -1800 gives 30 minutes, so the text is "+0530" or "+05:30".
    const int hours = static_cast<int>(seconds_west / -3600);
    const int minutes = abs(static_cast<int>((seconds_west % 3600) / -60));
    snprintf(buf, sizeof buf, colon ? "%+2.2i:%2.2i" : "%+2.2i%2.2i", hours, minutes);
    return buf;
}

// The zone facts the letters need, read once per pattern.
struct ZoneFacts {
    bool daylight = false;
    // Converted from minutes by read_zone; stays 0 when os_time_zone returns 0.
    long daylight_bias_seconds = 0;
    long timezone_seconds = 0;
    std::string tzname;
};

ZoneFacts read_zone() {
    ZoneFacts z;
    OsTimeZone tz;
    const int state = os_time_zone(&tz);
    z.daylight = state == 2;
    if (state != 0) z.daylight_bias_seconds = tz.daylight_bias * 60L;
    z.timezone_seconds = os_timezone_seconds();
    z.tzname = os_tzname_standard();
    return z;
}

// The text of one letter, or false when the letter stands for itself.
bool letter_text(char c, const struct tm *t, const ZoneFacts &z, std::string *out) {
    const int year = t->tm_year + 1900, month = t->tm_mon + 1, hour = t->tm_hour;
    // The second remainder brings negative values into range, so a weekday of -1 becomes 6 and the
    // name tables are not indexed below 0.
    const int wday = ((t->tm_wday % 7) + 7) % 7, mon = ((t->tm_mon % 12) + 12) % 12;
    switch (c) {
        case 'd': *out = printf_text("%2.2li", t->tm_mday); return true;
        case 'j': *out = printf_text("%li", t->tm_mday); return true;
        case 'D': *out = day_abbrevs[wday]; return true;
        case 'l': *out = day_names[wday]; return true;
        case 'N': *out = printf_text("%li", wday == 0 ? 7 : wday); return true;
        case 'w': *out = printf_text("%li", wday); return true;
        case 'z': *out = printf_text("%li", t->tm_yday); return true;
        case 'S': *out = ordinal_suffix_str(t->tm_mday); return true;
        case 'W': *out = printf_text("%li", iso_week_number(t)); return true;
        case 'F': *out = month_names[mon]; return true;
        case 'M': *out = month_abbrevs[mon]; return true;
        case 'm': *out = printf_text("%2.2li", month); return true;
        case 'n': *out = printf_text("%li", month); return true;
        case 't': *out = printf_text("%li", days_in_month(mon + 1, year)); return true;
        case 'L': *out = printf_text("%1.1li", is_leap_year(year, FIRST_GREGORIAN_YEAR)); return true;
        case 'Y': *out = printf_text("%4.4li", year); return true;
        case 'y':
        // 2023 leaves 23 and 1999 leaves 99.
        case 'o': *out = printf_text("%2.2li", year >= 2000 ? year % 2000 : year % 1900); return true;
        case 'a': *out = hour < 12 ? "am" : "pm"; return true;
        case 'A': *out = hour < 12 ? "AM" : "PM"; return true;
        case 'g': *out = printf_text("%li", hour % 12); return true;
        case 'h': *out = printf_text("%2.2li", hour % 12); return true;
        case 'G':
        case 'H': *out = printf_text("%2.2li", hour); return true;
        case 'i': *out = printf_text("%2.2li", t->tm_min); return true;
        case 's': *out = printf_text("%2.2li", t->tm_sec); return true;
        case 'B': *out = "0"; return true;
        case 'O': *out = z.daylight ? offset_text(z.daylight_bias_seconds, false) : "+0000"; return true;
        case 'P': *out = offset_text(z.timezone_seconds, true); return true;
        case 'Z': *out = printf_text("%ld", z.timezone_seconds); return true;
        case 'I':
            // Without a zone name the letter is no field, and format_date copies the letter
            // itself; T and e follow the same rule.
            if (z.tzname.empty()) return false;
            *out = z.daylight ? "1" : "0";
            return true;
        case 'T':
            if (z.tzname.empty()) return false;
            *out = z.tzname.substr(0, 3);
            return true;
        case 'e':
            if (z.tzname.empty()) return false;
            *out = z.tzname.substr(0, 60);
            return true;
        case 'U': {
            // Epoch seconds of the local time the record holds.
            struct tm copy = *t;
            char buf[32];
            // mktime_no_dst rewrites the record it is given, hence the copy: t belongs to the
            // caller and must stay unchanged.
            snprintf(buf, sizeof buf, "%lld", static_cast<long long>(mktime_no_dst(&copy)));
            *out = buf;
            return true;
        }
        default: return false;
    }
}

// Whole-pattern aliases: the first r (when a lower-case r is present), else
// the first c (when a lower-case c is), else the first C.
void apply_alias(std::string &p) {
    const char *alias = nullptr;
    size_t at = std::string::npos;
    if (p.find('r') != std::string::npos) {
        at = p.find_first_of("rR");
        alias = "D, d M Y H:i:s O";
    } else if (p.find('c') != std::string::npos) {
        at = p.find_first_of("cC");
        // The escape keeps this T literal; without it letter_text would put the zone name there.
        alias = "Y-m-d\\TH:i:sO";
    } else if (p.find('C') != std::string::npos) {
        at = p.find_first_of("cC");
        alias = "D M d H:i:s Y";
    }
    // The expanded pattern may have at most FORMAT_DATE_SIZE characters, otherwise the pattern
    // stays as it is. With the 16-character r alias, 497 characters still expand (496 + 16 = 512)
    // and 498 do not.
    if (!alias || p.size() - 1 + strlen(alias) + 1 > FORMAT_DATE_SIZE + 1) return;
    p.replace(at, 1, alias);
}

}  // namespace

char *format_date(const char *pattern, char *out, const struct tm *t) {
    // The whole buffer is written even for a short result, so out must really have
    // FORMAT_DATE_SIZE bytes. The NUL that follows makes each early return an empty string.
    memset(out, ' ', FORMAT_DATE_SIZE);
    out[0] = '\0';
    if (!pattern || !*pattern || strlen(pattern) > FORMAT_DATE_SIZE || !t) return out;
    std::string p(pattern);
    apply_alias(p);
    const ZoneFacts zone = read_zone();
    std::string text;
    // The length is tested before a piece is added, so the last piece may run past the limit; the
    // resize after the loop cuts it to 511 characters plus the NUL.
    for (size_t i = 0; i < p.size() && text.size() < FORMAT_DATE_SIZE - 1; i++) {
        if (p[i] == '\\') {
            // The escaped character skips letter_text; a backslash at the very end adds nothing.
            if (++i < p.size()) text += p[i];
            continue;
        }
        std::string piece;
        if (letter_text(p[i], t, zone, &piece)) text += piece;
        else text += p[i];
    }
    if (text.size() > FORMAT_DATE_SIZE - 1) text.resize(FORMAT_DATE_SIZE - 1);
    memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

char *format_date_tm(const char *pattern, const struct tm *t) {
    static char buf[FORMAT_DATE_SIZE];
    return format_date(pattern, buf, t);
}

char *format_date_gmt(const char *pattern, char *out, const time_t *when) {
    struct tm t;
    // On this path only the first byte of out is written, as format_date is not reached.
    if (!when || !gmtime_r(when, &t)) {
        out[0] = '\0';
        return out;
    }
    return format_date(pattern, out, &t);
}

char *format_date_time_t(const char *pattern, char *out, time_t when) {
    return format_date_gmt(pattern, out, &when);
}

const char *ordinal_suffix_str(int n) {
    static const char *const suffixes[4] = {"th", "st", "nd", "rd"};
    // The remainder of a negative n is negative, so abs keeps the table index at 0 or above.
    const int digit = abs(n % 10);
    if (digit > 3 || (n >= 10 && n <= 20)) return "th";
    return suffixes[digit];
}

char *ordinal_suffix(int n, char *buf) {
    if (n <= 0) return buf;
    const char *s = "th";
    if (n == 1 || (n > 20 && n % 10 == 1)) s = "st";
    else if (n == 2 || (n > 20 && n % 10 == 2)) s = "nd";
    else if (n == 3 || (n > 20 && n % 10 == 3)) s = "rd";
    memcpy(buf, s, 3);
    return buf;
}

// For n of 0 or less the buffer still holds the suffix of the previous call, or "xx" before the
// first.
char *ordinal_suffix_static(int n) {
    static char buf[3] = "xx";
    return ordinal_suffix(n, buf);
}

// Takes fixed columns: month at 0, day at 4, year at 7, so "Jan 15 2023" gives "2023/Jan/15". The
// length tests keep short texts from being read past their end: "Jan" alone gives "/Jan/00". The
// caller owns the result.
char *build_date_to_ymd(const char *text) {
    if (!text || !*text) return nullptr;
    const size_t len = strlen(text);
    std::string s = len > 7 ? std::string(text + 7) : std::string();
    s += '/';
    s.append(text, len < 3 ? len : 3);
    char day[8];
    snprintf(day, sizeof day, "%02i", len > 4 ? crt_atoi(text + 4) % 100 : 0);
    s += '/';
    s += day;
    return strdup(s.c_str());
}
