/*
 * Converts between packed dates, day numbers, weekdays and week numbers, mostly by integer
 * arithmetic. Month lengths, year lengths, day numbers, weekdays and ISO weeks all lean on
 * is_leap_year, so a change to that rule moves them together. No state is kept between calls, and
 * dates or day numbers out of range come back as 0.
 */
#include "incw/calendar.h"

#include <stdint.h>
#include <string.h>

#include "incw/date_names.h"
#include "incw/heapstr.h"

int is_leap_year(int year, int first_gregorian) {
    if (year >= first_gregorian) return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year >= 8) return year % 4 == 0 && year % 100 != 0;
    // The years the calendar's reform actually made leap years, in
    // historical numbering: every third year from 45 BC to 9 BC.
    return year >= -45 && year <= -9 && (year + 45) % 3 == 0;
}

int days_in_month(int month, int year) {
    if (month < 1 || month > 12) return 0;
    if (month == 2 && is_leap_year(year, FIRST_GREGORIAN_YEAR)) return 29;
    return days_per_month[month - 1];
}

// February counts at its common-year length here; the caller adds the leap day.
static int days_before_month(int month) {
    int days = 0;
    for (int m = 1; m < month; m++) days += days_per_month[m - 1];
    return days;
}

int32_t ymd_to_day_number(int32_t ymd) {
    const int32_t y = ymd / 10000, m = (ymd % 10000) / 100, d = ymd % 100;
    if (y <= 0 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
    // For 20240301 this is 1 + 365 * 2024 + 59 = 738820; the leap February adds 1 and earlier
    // years 5 + 505 - 20, giving 739311.
    int32_t n = d + 365 * y + days_before_month(m);
    if (m > 2 && is_leap_year(y, FIRST_GREGORIAN_YEAR)) n++;
    return n + (y - 1) / 400 + (y - 1) / 4 - (y - 1) / 100;
}

static int year_length(int y) { return is_leap_year(y, FIRST_GREGORIAN_YEAR) ? 366 : 365; }

int32_t day_number_to_ymd(int32_t n) {
    if (n < 366 || n > 3652424) return 0;
    // A first guess from blocks of 1461 days, after which c regains the days that centuries
    // without a leap day lack. Day 739251 (2024-01-01) starts as year 2020 with c = 1446 + 1 + 20
    // - 5 = 1462, and all four rounds of the loop are needed to reach day 1 of 2024.
    int32_t y = (n / 1461) * 4;
    int32_t c = n % 1461;
    if (y % 100 != 0 || is_leap_year(y, FIRST_GREGORIAN_YEAR)) c++;
    c += n / 36525 - n / 146100;
    for (int i = 0; i < 4 && c > year_length(y); i++) {
        c -= year_length(y);
        y++;
    }
    int month = 1;
    while (month < 12 && c > days_in_month(month, y)) {
        c -= days_in_month(month, y);
        month++;
    }
    return c + month * 100 + y * 10000;
}

static int century_key(int year) {
    if (year < 1000) return 0;
    if (year >= 4000) return 6;
    static const int keys[4] = {6, 4, 2, 0};  // 2000, 2100, 2200, 2300, then again
    // 1000-1099 is 2 and the cycle runs by centuries from there.
    const int century = year / 100;
    return keys[(century - 20 + 400) % 4];
}

int day_of_week(int day0, int month0, int year) {
    static const int month_key[12] = {0, 3, 3, 6, 1, 4, 6, 2, 5, 0, 3, 5};
    if (month0 < 0 || month0 > 11) month0 = 0;
    const int yy = ((year % 100) + 100) % 100;
    const int year_key = (yy + yy / 4) % 7;
    // 64-bit: a day number near either end of int must not overflow the sum.
    const int64_t s = (int64_t)day0 + month_key[month0] + century_key(year) + year_key;
    // In January and February of a leap year year_key already counts the leap day still to come,
    // which cancels the 1 owed for the zero-based day. 1 March 2024 gives 0 + 3 + 6 + 2 + 1 = 12,
    // so 5, Friday.
    const bool early_leap = month0 < 2 && is_leap_year(year, FIRST_GREGORIAN_YEAR);
    return (int)(((early_leap ? s : s + 1) % 7 + 7) % 7);
}

int iso_week_number(const struct tm *t) {
    const int Y = t->tm_year + 1900, D = t->tm_yday, P = Y - 1;
    const int pp = P % 100;
    // w is the weekday of 1 January with Monday as 0; h is that of t with Monday as 1.
    const int w = (pp + pp / 4 + 5 * ((P / 100) % 4)) % 7;
    const int h = (D + w) % 7 + 1;
    if (!(D + 1 > 7 - w || w < 4)) {
        // Before week 1: the last week of the previous year.
        if (w == 4 || (w == 5 && is_leap_year(P, FIRST_GREGORIAN_YEAR))) return 53;
        return 52;
    }
    // The week belongs to the next year when its Thursday does: Tuesday 31 December 2024 has 0
    // days left, fewer than 4 - 2.
    if (365 + is_leap_year(Y, FIRST_GREGORIAN_YEAR) - 1 - D < 4 - h) return 1;
    int week = (w + 1 + D - h + 7) / 7;
    if (w > 3) week--;
    return week;
}

int week_of_year(const struct tm *t) {
    char buf[8] = "";
    if (!t || strftime(buf, sizeof buf, "%W", t) == 0) return 0;
    int n = 0;
    for (const char *p = buf; *p >= '0' && *p <= '9'; p++) n = n * 10 + (*p - '0');
    return n + 1;
}

int month_from_name(const char *text) {
    if (!text || strlen(text) < 3) return 0;
    for (int i = 0; i < 12; i++) {
        const char *a = month_abbrevs[i];
        if (ascii_tolower(text[0]) == ascii_tolower(a[0]) &&
            ascii_tolower(text[1]) == ascii_tolower(a[1]) &&
            ascii_tolower(text[2]) == ascii_tolower(a[2]))
            return i + 1;
    }
    return 0;
}

int month_abbrev_to_number(const char *text) {
    if (!text || !*text) return 0;
    return month_from_name(text);
}

double hms_to_day_fraction(int hours, int minutes, int seconds) {
    return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}
