// clock: the process and system clocks, strftime formatting with three
// letters of its own, scanning date texts into epoch seconds, and splitting
// seconds into days, hours, minutes and seconds.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/eval/setvar.h"
#include "engine/vars/variables.h"
#include "incw/calendar.h"
#include "incw/crt_numbers.h"
#include "incw/date_format.h"
#include "incw/date_names.h"
#include "incw/date_parse.h"
#include "incw/day_serial.h"
#include "incw/heapstr.h"
#include "incw/numhelpers.h"
#include "incw/strarray.h"
#include "incw/textedit.h"
#include "incw/texttest.h"
#include "platform/clock.h"
#include "syscommands/date_text.h"
#include "syscommands/dates.h"

using dates::set_number;
using dates::set_text;

namespace {

// The pattern with the clock's own letters filled in: %o and %O the day's
// ordinal suffix, %D the day and %N the month without a leading zero.
std::string own_letters(const char *pattern, const struct tm &t) {
    std::string out;
    for (const char *p = pattern; *p; p++) {
        // A '%' that ends the pattern has no letter after it and is copied like plain text.
        if (p[0] != '%' || !p[1]) {
            out += *p;
            continue;
        }
        // The letter is consumed together with its '%'. That keeps "%%D" right: the pair "%%" is
        // passed on whole, the D follows as plain text, and strftime then prints "%D".
        const char c = *++p;
        char buf[16];
        if (c == 'o' || c == 'O') {
            char suffix[3] = "th";
            out += ordinal_suffix(t.tm_mday, suffix);
        } else if (c == 'D' || c == 'N') {
            snprintf(buf, sizeof buf, "%i", c == 'D' ? t.tm_mday : t.tm_mon + 1);
            out += buf;
        } else {
            out += '%';
            out += c;
        }
    }
    return out;
}

// A field of a scanned date: trailing full stops and commas removed.
std::string scan_word(const char *w) {
    std::string s = w ? w : "";
    while (!s.empty() && (s.back() == '.' || s.back() == ',')) s.pop_back();
    return s;
}

// The turning point is 50: 49 becomes 2049 and 50 becomes 1950, while 100 and above stand as they
// are.
long long two_digit_year(long long y) {
    if (y < 100) return y >= 50 ? 1900 + y : 2000 + y;
    return y;
}

// The date text of the words (American order with "/", else words with a
// month name); "" with *error set when a field is out of range.
std::string scan_date_text(char **w, int n, int slashes, long *error) {
    char buf[64];
    // The current year serves when the text names none, as in "3/15" or "15 Mar".
    long long year = current_year();
    if (slashes == 2) {
        // The comma expression stores the error number and returns the empty text in one
        // statement; the other error exits here do the same.
        if (n < 3) return *error = 4, "";
        year = two_digit_year(crt_atoi64(w[2]));
    } else if (!slashes && n >= 3) {
        year = two_digit_year(crt_atoi64(scan_word(w[2]).c_str()));
        if (year < 1970 || year > 9999) return *error = 1, "";
    }
    // With fewer than two fields *error keeps the caller's value, so the caller goes on and lets
    // the date parser judge the empty text.
    if (n < 2) return "";
    const std::string a = scan_word(w[0]), b = scan_word(w[1]);
    const int month_a = month_abbrev_to_number(a.c_str()), month_b = month_abbrev_to_number(b.c_str());
    long long day = 0;
    int month = 0;
    // Four shapes are told apart by the slashes and by which field is a month name: "15/Mar/2024",
    // "3/15/2024", "Mar 15 2024" and "15 Mar 2024". month_abbrev_to_number gives 0 for a field
    // that is no month name.
    if (slashes && month_b) {
        day = crt_atoi64(a.c_str()), month = month_b;
    } else if (slashes) {
        const long long m = crt_atoi64(a.c_str());
        if (m < 0 || m > 12) return *error = 3, "";
        day = crt_atoi64(b.c_str()), month = static_cast<int>(m);
    } else if (month_a) {
        day = crt_atoi64(b.c_str()), month = month_a;
    } else {
        day = crt_atoi64(a.c_str());
        // The day is tested here as well as below so that a bad day is reported ahead of a bad
        // month: "40 foo" gives error 2, not 3.
        if (day < 0 || day > 31) return *error = 2, "";
        if (!month_b) return *error = 3, "";
        month = month_b;
    }
    if (day < 0 || day > 31) return *error = 2, "";
    // The parts are put year first. A month given by number is written as a number; the name table
    // is used where the month came from a name, so that it is at least 1 and the index month - 1
    // is valid.
    if (slashes && !month_b)
        snprintf(buf, sizeof buf, "%lld/%i/%lld", year, month, day);
    else
        snprintf(buf, sizeof buf, "%lld/%s/%lld", year, month_abbrevs[month - 1], day);
    return buf;
}

}  // namespace

// The result comes from strdup and is the caller's to free. It is null when the seconds cannot be
// turned into local time.
char *zemloClockFormat(long long seconds, const char *pattern) {
    const time_t when = static_cast<time_t>(seconds);
    struct tm t;
    if (!localtime_r(&when, &t)) return nullptr;
    if (!pattern || !*pattern) pattern = "%a %b %d %H:%M:%S %Y";
    const std::string full = own_letters(pattern, t);
    char buf[128];
    // strftime returns 0 when the text and its NUL do not fit the 128 bytes, and the buffer's
    // contents are then undefined, so it is made an empty string.
    if (strftime(buf, sizeof buf, full.c_str(), &t) == 0) buf[0] = '\0';
    return strdup(buf);
}

// Null or empty text returns 0 and leaves *error untouched, so the caller must set it to 0
// beforehand. After that, 6 marks a scan under way: scan_date_text replaces it on failure, and it
// becomes 0 once the date has parsed. Text that yields no fields returns with the 6 still in
// place.
long long zemloClockScan(const char *text, long *error) {
    if (!text || !*text) return 0;
    *error = 6;
    const int slashes = count_char(text, '/');
    std::string copy(text);
    for (char &c : copy)
        if (c == '\t') c = ' ';
    squeeze_char(&copy[0], ' ');
    // The squeeze shortens the characters in the string's own buffer, so the string's length has
    // to be brought back to the new NUL.
    copy.resize(strlen(copy.c_str()));
    std::string time_part;
    const size_t colon = copy.find(':');
    if (colon != std::string::npos) {
        // The time starts after the last blank before the first colon and runs to the end: "Mar 15
        // 2024 10:30" leaves "Mar 15 2024" as the date. Cutting it off keeps its numbers from
        // being counted as date fields.
        const size_t blank = copy.rfind(' ', colon);
        if (blank != std::string::npos) {
            time_part = copy.substr(blank + 1);
            copy.erase(blank);
        }
    }
    if (slashes > 2) return *error = 1, 0;
    char **words = nullptr;
    const int n = split_on_chars(copy.c_str(), &words, slashes ? "/: \t" : " \t:", 0);
    if (n == 0) return 0;
    const std::string date = scan_date_text(words, n, slashes, error);
    // The date text is a string of its own, so the words can go before the error is looked at, and
    // the error exits below need not free them.
    argv_free(&words, n);
    if (*error != 6) return 0;
    double serial = parse_date_string(date.c_str());
    if (serial == DATE_PARSE_FAILED) return *error = 5, 0;
    // A missing time is given -1, the same sign a failed parse has; in both cases the serial stays
    // at the start of the day.
    const double fraction = time_part.empty() ? -1 : parse_time_string(time_part.c_str());
    if (fraction >= 0) serial += serial < 0 ? -fraction : fraction;
    *error = 0;
    // A date before the epoch gives 0 seconds and no error, since *error has been cleared by now.
    if (serial < SERIAL_EPOCH) return 0;
    return dates::serial_epoch_seconds(serial);
}

// Returns 0 when the variable was set, 1 on failure and 2 when the name is missing or starts with
// '-', which skips that part. A variable that exists is refused, not overwritten.
int zemloClockSplitSetVar(zemloInterp *interp, const char *name, long long value) {
    if (!name || name[0] == '-') return 2;
    if (zemloVarExists(interp, name)) {
        zemloReportError(interp, "%s: Variable '%s' already exists at level %i in %s\r\n", "clock split",
                         name, dates::level(interp), zemloProcName(interp));
        return 1;
    }
    char buf[32];
    snprintf(buf, sizeof buf, "%lld", value);
    return zemloSetOrGetVar(interp, name, buf, 1) ? 1 : 0;
}

namespace {

int clock_format(zemloInterp *interp, int argc, char **argv) {
    const bool with_pattern = argc == 5 && equal_nocase(argv[3], "-format");
    const char *word = argc > 2 && argv[2] ? argv[2] : "";
    const long long seconds =
        equal_nocase(word, "now") ? static_cast<long long>(time(nullptr)) : crt_atoi64(word);
    // Two shapes pass: the seconds alone, or the seconds, `-format` and a pattern. Anything else,
    // and a negative number, gets the usage report.
    if (seconds < 0 || (argc != 3 && !with_pattern)) {
        zemloReportError(interp,
                         "clock: clock format <seconds|now> -format \"%%%%Y-%%%%m-%%%%dT%%%%H:%%%%M:%%%%S\" "
                         "at level %i in %s\r\n",
                         dates::level(interp), zemloProcName(interp));
        return 1;
    }
    char *text = zemloClockFormat(seconds, with_pattern ? argv[4] : nullptr);
    // Seconds that do not convert leave an empty result, and the command still succeeds.
    zemloSetResult(interp, text ? text : "", 0);
    free(text);
    return 0;
}

int clock_scan(zemloInterp *interp, int argc, char **argv) {
    if (argc < 3) {
        zemloReportError(interp, "clock scan: <date-string> at level %i in %s\r\n", dates::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    std::string text;
    // The words are joined again with single blanks, so `clock scan Mar 15 2024` works without
    // quotes.
    for (int i = 2; i < argc; i++) {
        if (i > 2) text += ' ';
        text += argv[i] ? argv[i] : "";
    }
    long error = 0;
    const long long seconds = zemloClockScan(text.c_str(), &error);
    // The error number decides, not the seconds, because 0 is also a proper answer.
    if (error) {
        zemloReportError(interp, "clock scan: Error %li in date %s' at level %i in %s\r\n", error, argv[2],
                         dates::level(interp), zemloProcName(interp));
        return 1;
    }
    return set_number(interp, seconds);
}

int clock_split(zemloInterp *interp, int argc, char **argv) {
    // Missing seconds become -1, so the test for negative numbers covers them too.
    const long long seconds = argc > 2 ? crt_atoi64(argv[2]) : -1;
    auto report = [&]() {
        zemloReportError(interp, "%s %s: Error at level %i in %s\r\n", argv[0], argv[1],
                         dates::level(interp), zemloProcName(interp));
        return 1;
    };
    if (argc < 4 || seconds < 0) return report();
    // Each remainder drops the larger units before the division: 93784 seconds give 1 day, 2
    // hours, 3 minutes and 4 seconds.
    const long long parts[4] = {seconds / 86400, (seconds % 86400) / 3600, (seconds % 3600) / 60,
                                seconds % 60};
    long set = 0;
    // Up to four names are read, in the order days, hours, minutes, seconds; words past the fourth
    // name are ignored.
    for (int i = 3; i < argc && i < 7; i++) {
        const char *name = argv[i] ? argv[i] : "";
        const bool last = i == argc - 1 || i == 6;
        // A '-' may skip a part but may not be the last name: `- h` sets the hours alone, while `d
        // -` is an error. By then d has been set and stays so.
        if (last && name[0] == '-') return report();
        const int r = zemloClockSplitSetVar(interp, name, parts[i - 3]);
        if (r == 1) return 1;
        if (r == 0) set++;
    }
    // The result is the number of variables set; skipped parts are not counted.
    return set_number(interp, set);
}

}  // namespace

// The subcommand is matched without regard to case. `clicks` reads the process clock, while
// `seconds` and `milliseconds` count from the epoch.
int zemloCommandClock(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *sub = argv[1] ? argv[1] : "";
    if (equal_nocase(sub, "clicks")) return set_number(interp, static_cast<long long>(os_process_ms()));
    if (equal_nocase(sub, "seconds")) return set_number(interp, static_cast<long long>(time(nullptr)));
    if (equal_nocase(sub, "milliseconds")) return set_number(interp, os_epoch_ms());
    if (equal_nocase(sub, "format")) return clock_format(interp, argc, argv);
    if (equal_nocase(sub, "scan")) return clock_scan(interp, argc, argv);
    if (equal_nocase(sub, "split")) return clock_split(interp, argc, argv);
    zemloReportError(interp, "clock: clock clicks|seconds|milliseconds|format seconds at level %i in %s\r\n",
                     dates::level(interp), zemloProcName(interp));
    return 1;
}
