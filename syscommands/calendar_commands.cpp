// now, dateserial, date_to_ctime, is_leapyear, day_of_week, is_date and
// is_dst: serials, epoch seconds and calendar questions.
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "incw/calendar.h"
#include "incw/crt_numbers.h"
#include "incw/date_parse.h"
#include "incw/day_serial.h"
#include "incw/heapstr.h"
#include "incw/numsyntax.h"
#include "incw/strarray.h"
#include "platform/time_zone.h"
#include "syscommands/date_text.h"
#include "syscommands/dates.h"

using dates::set_number;
using dates::set_text;

namespace {

// The returned 1 is the failure code the commands hand back, so a caller can report and fail in
// one assignment.
int report_invalid(zemloInterp *interp, const char *name, const char *text) {
    zemloReportError(interp, "%s: %s argument '%s' at level %i in %s\r\n", name, "Invalid", text,
                     dates::level(interp), zemloProcName(interp));
    return 1;
}

}  // namespace

int zemloCommandNow(zemloInterp *interp, int argc, char **argv, void *) {
    // With `-ctime` the answer is whole epoch seconds; any other word is passed over and the day
    // serial is given instead.
    if (argc > 1 && argv[1] && !strcmp(argv[1], "-ctime"))
        return set_number(interp, static_cast<long long>(time(nullptr)));
    char buf[64];
    snprintf(buf, sizeof buf, "%.15f", now_as_date_serial());
    return set_text(interp, buf);
}

// The fields come in one of two forms. A first word that holds a blank is split into all the
// fields, and the words after it are not read; otherwise each word is one field. Fields left out
// keep their defaults, so no words at all give midnight of 1 January of year 1.
int zemloCommandDateserial(zemloInterp *interp, int argc, char **argv, void *) {
    char **split = nullptr;
    int split_count = 0;
    std::vector<const char *> fields;
    if (argc > 1 && argv[1] && strpbrk(argv[1], " ")) {
        split_count = split_on_chars(argv[1], &split, " ", 0);
        for (int i = 0; i < split_count; i++) fields.push_back(split[i] ? split[i] : "");
    } else {
        for (int i = 1; i < argc; i++) fields.push_back(argv[i] ? argv[i] : "");
    }
    // year, month, day, hour, minute, second: defaults and limits.
    long value[6] = {1, 1, 1, 0, 0, 0};
    static const long low[6] = {0, 1, 1, 0, 0, 0}, high[6] = {9999, 12, 31, 23, 59, 59};
    int code = 0;
    // The loop ends at the first bad field, so one report is made at most, and fields past the
    // sixth are ignored.
    for (size_t i = 0; i < fields.size() && i < 6 && code == 0; i++) {
        const char *f = fields[i];
        // An empty field or one that starts with '-' keeps its default: `dateserial 2024 - 15` is
        // 15 January 2024. This test also keeps negative numbers away from the range check.
        if (!*f || f[0] == '-') continue;
        value[i] = crt_atol(f);
        // Year 0 passes the range check, whose lower limit for the year is 0, and is then refused
        // below with wording of its own.
        if (value[i] < low[i] || value[i] > high[i]) code = report_invalid(interp, argv[0], f);
        else if (i == 0 && value[i] == 0) code = report_invalid(interp, argv[0], "Year 0");
    }
    // The fields point into the split strings and a report prints one of them, so they are freed
    // after the loop, yet before the early return so that both ways out release them.
    argv_free(&split, split_count);
    if (code) return code;
    // The date is packed as yyyymmdd: 2024, 3 and 15 become 20240315. The limits above keep the
    // largest value at 99991231, which fits 32 bits.
    double serial = ymd_to_day_number(static_cast<int32_t>(value[0] * 10000 + value[1] * 100 + value[2])) -
                    static_cast<double>(DAY_NUMBER_SERIAL_ZERO);
    const double fraction = hms_to_day_fraction(static_cast<int>(value[3]), static_cast<int>(value[4]),
                                                static_cast<int>(value[5]));
    // Below zero the time is subtracted, so that the part after the point is the time of day on
    // either side: day -2 with a fraction of 0.25 becomes -2.25.
    serial += serial >= 0 ? fraction : -fraction;
    char buf[64];
    snprintf(buf, sizeof buf, "%.10f", serial);
    return set_text(interp, buf);
}

// The words are year, month, day, hour, minute and second. One that is left out or out of range is
// not reported; its field keeps the zero from memset, so a year not above 0 stands for 1900.
int zemloCommandDateToCtime(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    struct tm t;
    memset(&t, 0, sizeof t);
    auto field = [&](int i) -> const char * { return i < argc && argv[i] ? argv[i] : nullptr; };
    auto in_range = [](const char *w, int lo, int hi, int *out) {
        if (!w) return;
        const int v = crt_atoi(w);
        if (v >= lo && v <= hi) *out = v;
    };
    const int year = crt_atoi(field(1));
    if (year > 0) t.tm_year = year - 1900;
    if (const char *m = field(2)) {
        int month = crt_atoi(m);
        // The number is tried first. A name such as "March" reads as 0 and is then looked up,
        // provided it has three letters or more; if that fails too, the month stays January.
        if (month < 1 || month > 12) month = strlen(m) >= 3 ? month_from_name(m) : 0;
        if (month >= 1 && month <= 12) t.tm_mon = month - 1;
    }
    in_range(field(3), 1, 31, &t.tm_mday);
    in_range(field(4), 0, 24, &t.tm_hour);
    in_range(field(5), 0, 60, &t.tm_min);
    in_range(field(6), 0, 60, &t.tm_sec);
    // The zone rules are loaded from the environment before the conversion below uses them.
    tzset();
    // The fields are the local wall clock, daylight saving or not.
    const time_t result = mktime_no_dst(&t);
    // The system's mktime counts no time before the epoch.
    if (result < 0) {
        zemloReportError(interp, "%s: Error in date conversion at level %i in %s\r\n", argv[0],
                         dates::level(interp), zemloProcName(interp));
        set_text(interp, "0");
        return 1;
    }
    return set_number(interp, static_cast<long long>(result));
}

int zemloCommandIsLeapyear(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return set_text(interp, is_leap_year(crt_atoi(argv[1]), FIRST_GREGORIAN_YEAR) ? "1" : "0");
}

int zemloCommandDayOfWeek(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    const long day = crt_atol(argv[1]), month = crt_atol(argv[2]), year = crt_atol(argv[3]);
    if (day <= 0 || month <= 0 || month > 12 || year < 1000 || year > 4099) {
        zemloReportError(interp, "%s: Invalid argument at level %i in %s\r\n", argv[0],
                         dates::level(interp), zemloProcName(interp));
        return 1;
    }
    // day_of_week is given the day and month counted from 0, so `15 3 2024` goes in as 14, 2,
    // 2024.
    return set_number(interp, day_of_week(static_cast<int>(day - 1), static_cast<int>(month - 1),
                                          static_cast<int>(year)));
}

// A plain number is judged as a day serial by range alone. Other text is split into a date and a
// time, and whichever parts are present must parse.
static bool is_date_value(const char *value, const char *second) {
    if (!*value) return false;
    if (is_decimal(value)) {
        const double v = crt_atof(value);
        return v >= -DAY_NUMBER_SERIAL_ZERO && v <= SERIAL_LAST_DATE;
    }
    const dates::DateTimeParts p = dates::split_date_time(value, second);
    const double fraction = p.has_time ? parse_time_string(p.time.c_str()) : 0;
    // A negative fraction is how parse_time_string tells of failure, so it must be caught before
    // the value is added to a date.
    if (p.has_time && fraction < 0) return false;
    if (!p.has_date) return true;
    const double serial = parse_date_string(p.date.c_str());
    if (serial == DATE_PARSE_FAILED) return false;
    if (!p.has_time) return true;
    // The sign rule is the one dateserial uses, so both give the same serial for a date before day
    // zero.
    const double combined = serial + (serial < 0 ? -fraction : fraction);
    return combined >= -DAY_NUMBER_SERIAL_ZERO && combined <= SERIAL_LAST_DATE;
}

int zemloCommandIsDate(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return set_text(interp, is_date_value(argv[1] ? argv[1] : "", argc > 2 ? argv[2] : nullptr) ? "1" : "0");
}

// The zone is read once, before the words are looked at, and each option answers from that one
// reading. Without an option the answer is "1" just when the state is 2.
int zemloCommandIsDst(zemloInterp *interp, int argc, char **argv, void *) {
    OsTimeZone tz;
    const int state = os_time_zone(&tz);
    if (argc < 2) return set_text(interp, state == 2 ? "1" : "0");
    const char *w = argv[1] ? argv[1] : "";
    // The sign is turned round: a stored bias of 300 is given as -300. The daylight bias below is
    // treated alike.
    if (!strcmp(w, "-bias")) return set_number(interp, -tz.bias);
    if (!strcmp(w, "-offset")) return set_number(interp, -tz.daylight_bias);
    if (!strcmp(w, "-standardname")) return set_text(interp, tz.standard_name.c_str());
    if (!strcmp(w, "-daylightname")) return set_text(interp, tz.daylight_name.c_str());
    return zemloArityError(interp, argc, argv);
}
