// date: today's date, a serial as date text, a date-and-time text as a
// serial or epoch seconds, and parts of today's date.
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "incw/calendar.h"
#include "incw/crt_numbers.h"
#include "incw/date_format.h"
#include "incw/date_names.h"
#include "incw/date_parse.h"
#include "incw/day_serial.h"
#include "incw/heapstr.h"
#include "incw/numsyntax.h"
#include "incw/numtext.h"
#include "syscommands/date_text.h"
#include "syscommands/dates.h"

using dates::set_text;

namespace {

// Answers with today's date, a serial turned into date text, a text turned into a serial or epoch
// seconds, or one part of today's date. Options are sorted out first and may stand anywhere; the
// remaining words keep their order, and the first of them decides which path is taken. A serial
// counts days, with the time of day as its fraction, and both directions check it against the same
// range. Formatted output goes through a broken-down time, the rest through fixed templates.
struct DateOptions {
    bool list = false, notime = false, longmonth = false;
    char separator = '/';  // '\0' when switched off
    const char *format = nullptr;
    std::vector<const char *> words;  // the arguments that are no options
};

DateOptions read_options(int argc, char **argv) {
    DateOptions o;
    for (int i = 1; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        if (!strcmp(w, "-list")) {
            o.list = true;
        } else if (!strcmp(w, "-notime")) {
            o.notime = true;
        } else if (!strcmp(w, "-longmonth")) {
            o.longmonth = true;
        } else if (!strcmp(w, "-separator") && i + 1 < argc) {
            const char *s = argv[++i] ? argv[i] : "";
            // An empty word, a pair of braces or anything starting with 0 switches the separator
            // off. Of a longer word just the first character is used.
            o.separator = (!*s || !strcmp(s, "{}") || s[0] == '0') ? '\0' : s[0];
        } else if (!strcmp(w, "-format") && i + 1 < argc) {
            o.format = argv[++i] ? argv[i] : "";
        } else {
            // Words such as -year and -ctime also land here, for date_of_text to look at, and so
            // does a -separator or -format that ends the line without a value.
            o.words.push_back(w);
        }
    }
    return o;
}

std::string today(const DateOptions &o) {
    const time_t now = time(nullptr);
    struct tm t;
    if (!localtime_r(&now, &t)) return "";
    char buf[64];
    // The switched-off separator needs its own template: printing '\0' with %c would end the text
    // after the year. The results look like 2024/03/05 and 20240305.
    if (o.separator)
        snprintf(buf, sizeof buf, "%04d%c%02d%c%02d", t.tm_year + 1900, o.separator, t.tm_mon + 1,
                 o.separator, t.tm_mday);
    else
        snprintf(buf, sizeof buf, "%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buf;
}

int report_outside(zemloInterp *interp, const char *name, double value) {
    zemloReportError(interp, "%s: Value '%s' is outside range for 0001/01/01 to 9999/12/31\r\n", name,
                     real_text(value, 6).c_str());
    return 1;
}

// The serial's date in the templates the options choose.
std::string date_template(const DateOptions &o, long y, long m, long d, int h, int mi, int s) {
    char month[8];
    // Month 1 gives (1 + 11) % 12 = 0 and month 12 gives 11, the places in a table that starts at
    // 0.
    if (o.longmonth) snprintf(month, sizeof month, "%3.3s", month_abbrevs[(m + 11) % 12]);
    else snprintf(month, sizeof month, "%2.2li", m);
    // As a string, a switched-off separator is simply empty, so the parts join without a gap. With
    // -list blanks take its place, and the time is split by blanks too: 2024 03 05 14 30 00.
    char sep[2] = {o.separator, '\0'};
    const char *between = o.list ? " " : sep;
    char date[64], time[32];
    snprintf(date, sizeof date, "%4.4li%s%s%s%2.2li", y, between, month, between, d);
    if (o.notime) return date;
    snprintf(time, sizeof time, o.list ? "%2.2i %2.2i %2.2i" : "%2.2i:%2.2i:%2.2i", h, mi, s);
    return std::string(date) + " " + time;
}

int date_of_serial(zemloInterp *interp, const DateOptions &o, const char *name, const char *word) {
    const double serial = crt_atof(word);
    const double whole = trunc(serial);
    // Written as a negated test so that a NaN, which fails both comparisons, is refused too. It
    // must come before the cast below, which is undefined for values that do not fit.
    if (!(whole >= SERIAL_FIRST_DATE && whole <= SERIAL_LAST_DATE)) return report_outside(interp, name, serial);
    const int32_t ymd = day_number_to_ymd(static_cast<int32_t>(whole) + DAY_NUMBER_SERIAL_ZERO);
    // The date arrives packed in one number: 20240305 gives 2024, then 202403 % 100 = 3, then 5.
    const long y = ymd / 10000, m = ymd / 100 % 100, d = ymd % 100;
    int h = 0, mi = 0, s = 0;
    // The helper has already reported the error and set the result, so the code is all that is
    // left to return.
    if (!dates::serial_time_checked(interp, name, serial, &h, &mi, &s)) return 1;
    if (o.format) {
        // The serial's own date and time, whatever the time zone.
        struct tm t;
        tm_from_fields(&t, static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), h, mi, s);
        // A formatted serial is cut to 63 characters.
        return set_text(interp, std::string(format_date_tm(o.format, &t)).substr(0, 63));
    }
    return set_text(interp, date_template(o, y, m, d, h, mi, s));
}

int date_now(zemloInterp *interp, const DateOptions &o) {
    if (o.format) {
        const time_t now = time(nullptr);
        struct tm t;
        if (!localtime_r(&now, &t)) return set_text(interp, "");
        return set_text(interp, format_date_tm(o.format, &t));
    }
    char buf[64];
    // Ten decimals of a day are steps of about 9 microseconds.
    snprintf(buf, sizeof buf, "%15.10f", now_as_date_serial());
    return set_text(interp, buf);
}

// A part of today's date, by strftime, leading zeros removed.
std::string today_part(const char *conversion, bool strip) {
    const time_t now = time(nullptr);
    struct tm t;
    char buf[16] = "";
    if (localtime_r(&now, &t)) strftime(buf, sizeof buf, conversion, &t);
    const char *p = buf;
    if (strip)
        while (p[0] == '0' && p[1]) p++;
    return p;
}

int date_of_text(zemloInterp *interp, const DateOptions &o, const char *name) {
    bool ctime = false;
    for (size_t i = 1; i < o.words.size(); i++) {
        const char *w = o.words[i];
        // A part option answers at once from today's date, before the text is parsed, so the text
        // may be anything. The first one found wins, while -ctime just sets a flag.
        if (!strcmp(w, "-year")) return set_text(interp, today_part("%Y", false));
        if (!strcmp(w, "-month")) return set_text(interp, today_part("%m", true));
        if (!strcmp(w, "-day")) return set_text(interp, today_part("%d", true));
        if (!strcmp(w, "-yday")) return set_text(interp, today_part("%j", true));
        if (!strcmp(w, "-ctime")) ctime = true;
    }
    const dates::DateTimeParts p =
        dates::split_date_time(o.words[0], o.words.size() > 1 ? o.words[1] : nullptr);
    // A time without a date starts from serial 0, so the result is the bare fraction of a day. The
    // range is checked before the time is added, which lets the last day carry a time.
    double serial = p.has_date ? parse_date_string(p.date.c_str()) : 0;
    if (!(serial >= SERIAL_FIRST_DATE && serial <= SERIAL_LAST_DATE)) return report_outside(interp, name, serial);
    if (p.has_time) {
        const double fraction = parse_time_string(p.time.c_str());
        if (fraction < 0) {
            zemloReportError(interp, "%s: %s time value in '%s' at level %i in %s\r\n", name, "Invalid",
                             p.time.c_str(), dates::level(interp), zemloProcName(interp));
            return 1;
        }
        // Before serial 0 the time is subtracted: day -10 at a quarter of a day is -10.25.
        // Truncation then gives back day -10, as date_of_serial expects; adding would give -9.75
        // and the wrong day.
        serial += (serial < 0 && p.has_date) ? -fraction : fraction;
    }
    char buf[64];
    // Days since the epoch times 86400, truncated: with the epoch at 25569, serial 25570.5 gives
    // 129600. No time zone is applied.
    if (ctime)
        snprintf(buf, sizeof buf, "%lld", static_cast<long long>((serial - SERIAL_EPOCH) * 86400.0));
    else if (serial != trunc(serial))
        snprintf(buf, sizeof buf, "%.10f", serial);
    else
        snprintf(buf, sizeof buf, "%lld", static_cast<long long>(serial));
    return set_text(interp, buf);
}

}  // namespace

int zemloCommandDate(zemloInterp *interp, int argc, char **argv, void *) {
    const DateOptions o = read_options(argc, argv);
    if (o.words.empty()) return set_text(interp, today(o));
    const char *first = o.words[0];
    // Numbers are tested first, so an undivided 20240305 is read as a serial and not as a date.
    if (is_decimal(first)) return date_of_serial(interp, o, argv[0], first);
    if (equal_nocase(first, "now")) return date_now(interp, o);
    return date_of_text(interp, o, argv[0]);
}
