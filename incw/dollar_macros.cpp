/*
 * Replaces dollar macros in a heap string in two stages: environment macros one at a time, then
 * date and time macros from an ordered table. Because the environment comes first, date macros
 * inside a variable's value are expanded as well. The work is done on a copy, and the caller's
 * string is exchanged only at the end.
 */
#include "incw/dollar_macros.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/calendar.h"
#include "incw/date_format.h"
#include "incw/date_names.h"
#include "incw/heapstr.h"
#include "platform/time_zone.h"

namespace {

size_t find_nocase(const std::string &hay, const char *needle, size_t from) {
    const size_t n = strlen(needle);
    for (size_t i = from; i + n <= hay.size(); i++) {
        size_t k = 0;
        while (k < n && ascii_tolower(hay[i + k]) == ascii_tolower(needle[k])) k++;
        if (k == n) return i;
    }
    return std::string::npos;
}

// One pass over $env.: the first macro replaced; false when there is none or
// its name is too long to take.
bool expand_one_env(std::string &s) {
    const size_t at = find_nocase(s, "$env.", 0);
    if (at == std::string::npos) return false;
    const size_t name_at = at + 5;
    // The name runs up to one of these characters or the end of the text. A blank is not among
    // them, so it counts as part of the name.
    size_t end = s.find_first_of("\t\r\n<>|^&", name_at);
    if (end == std::string::npos) end = s.size();
    const std::string name = s.substr(name_at, end - name_at);
    if (name.size() >= 256) return false;
    const char *value = name.empty() ? nullptr : getenv(name.c_str());
    // An empty name and an unset or empty variable get different markers. Neither marker contains
    // "$env.", so the next pass does not find it again.
    const char *with = name.empty() ? "$env-error" : (value && *value ? value : "$env-missing");
    s.replace(at, end - at, with);
    return true;
}

void replace_all_of(std::string &s, const char *macro, const std::string &with, bool exact) {
    const size_t n = strlen(macro);
    size_t at = 0;
    for (;;) {
        at = exact ? s.find(macro, at) : find_nocase(s, macro, at);
        if (at == std::string::npos) return;
        s.replace(at, n, with);
        // The search resumes after the inserted text, so a replacement is not scanned again for
        // the same macro.
        at += with.size();
    }
}

// The static suffix buffer is copied at once, which lets the day and week rows each keep their own
// text.
std::string suffix_text(int n) {
    char buf[8];
    snprintf(buf, sizeof buf, "%2s", ordinal_suffix_static(n));
    return buf;
}

std::string num(const char *format, int value) {
    char buf[32];
    snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string ymd(const char *format, int a, int b, int c) {
    char buf[48];
    snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

// The formatter's O: "+0000" outside daylight time, else the daylight bias.
std::string daylight_offset() {
    OsTimeZone tz;
    if (os_time_zone(&tz) != 2) return "+0000";
    // A bias of -60 minutes makes -3600 seconds and the text "+0100".
    const long seconds = tz.daylight_bias * 60L;
    char buf[16];
    snprintf(buf, sizeof buf, "%+2.2i%2.2i", static_cast<int>(seconds / -3600),
             abs(static_cast<int>((seconds % 3600) / -60)));
    return buf;
}

void expand_dates(std::string &s, const struct tm *t) {
    const int year = t->tm_year + 1900, month = t->tm_mon + 1, day = t->tm_mday;
    const int wday = ((t->tm_wday % 7) + 7) % 7, mon = ((t->tm_mon % 12) + 12) % 12;
    const int week = week_of_year(t);
    // The order of the rows matters. A longer name must precede its own prefix: if $d came before
    // $dddd, it would take the first two characters of it. Rows whose text contains macros must
    // precede the rows that expand those: for 2023-01-15, $fulldate becomes "$dddd, $d$ordday
    // $mmmm $yyyy" and ends as "Sunday, 15th January 2023".
    const struct {
        const char *macro;
        std::string text;
    } rows[] = {
        {"$exename", "Zemlo"},
        {"$yearday", num("%i", t->tm_yday + 1)},
        {"$fulldate", "$dddd, $d$ordday $mmmm $yyyy"},
        {"$r", "$ddd, $d$ordday $mmm $yyyy $hh:$ii:$ss $O"},
        {"$usdate", "$mm-$dd-$yyyy"},
        {"$ukdate", "$dd-$mm-$yyyy"},
        {"$date", "$dd-$mm-$yyyy"},
        {"$isodate", "$yyyy$mm$dd"},
        {"$year", "$yyyy"},
        {"$day", "$dddd"},
        {"$hhmmss", "$hh:$ii:$ss"},
        {"$time", "$hh:$ii:$ss"},
        {"$yyyymmdd", ymd("%4.4i-%2.2i-%2.2i", year, month, day)},
        {"$mmddyyyy", ymd("%2.2i-%2.2i-%4.4i", month, day, year)},
        {"$ddmmyyyy", ymd("%2.2i-%2.2i-%4.4i", day, month, year)},
        {"$ordday", suffix_text(day)},
        {"$dddd", day_names[wday]},
        {"$ddd", day_abbrevs[wday]},
        {"$dd", num("%2.2i", day)},
        {"$d", num("%i", day)},
        {"$mmmm", month_names[mon]},
        {"$mmm", month_abbrevs[mon]},
        {"$mm", num("%2.2i", month)},
        {"$m", num("%i", month)},
        {"$yyyy", num("%4.4i", year)},
        {"$yy", num("%2.2i", t->tm_year % 100)},
        {"$hh", num("%2.2i", t->tm_hour)},
        {"$h", num("%i", t->tm_hour)},
        {"$ii", num("%2.2i", t->tm_min)},
        {"$i", num("%i", t->tm_min)},
        {"$ss", num("%2.2i", t->tm_sec)},
        {"$s", num("%i", t->tm_sec)},
        {"$O", daylight_offset()},
        {"$week", num("%i", week)},
        {"$ordweek", week > 0 ? suffix_text(week) : ""},
    };
    for (const auto &row : rows) {
        const bool weekly = !strcmp(row.macro, "$week") || !strcmp(row.macro, "$ordweek");
        // Without a valid week number both week macros stay in the text as written.
        if (weekly && week <= 0) continue;
        // $O needs the exact match because $ordweek comes later in the table; a search ignoring
        // case would replace its first two characters.
        replace_all_of(s, row.macro, row.text, !strcmp(row.macro, "$O"));
    }
}

}  // namespace

char *expand_dollar_macros(char **text, const struct tm *t) {
    if (!text || !t || !*text || !**text) return text ? *text : nullptr;
    std::string s(*text);
    // Each pass searches from the start, so macros inside a variable's value are expanded too. The
    // limit ends the loop when a value contains its own macro.
    for (int pass = 0; pass < 20000 && expand_one_env(s); pass++) {
    }
    expand_dates(s, t);
    // The new string is made before the old one is freed, so a failed allocation leaves *text
    // valid and unexpanded. The old string is released with free and must have been allocated to
    // match.
    char *out = strdup(s.c_str());
    if (!out) return *text;
    free(*text);
    *text = out;
    return out;
}

char *expand_dollar_macros_now(char **text) {
    time_t now = time(nullptr);
    struct tm t;
    if (!localtime_r(&now, &t)) return text ? *text : nullptr;
    return expand_dollar_macros(text, &t);
}
