// Calendar arithmetic: leap years, day numbers (0001-01-01 is 366), dates
// packed as yyyymmdd, weekdays, week numbers and month names.
#pragma once

#include <stdint.h>
#include <time.h>

// The switch year every caller passes: the Gregorian rule holds from it on.
enum { FIRST_GREGORIAN_YEAR = 1582 };

// 1 or 0. From first_gregorian on the Gregorian rule; from year 8 on every
// fourth year that is not a century; below 8 only every third year from -45
// to -9.
int is_leap_year(int year, int first_gregorian);
// Day number of a yyyymmdd date; 0 when the year is 0 or less, the month is
// outside 1..12 or the day outside 1..31 (the day is not checked against its
// month, so the 31st of a short month rolls on).
int32_t ymd_to_day_number(int32_t ymd);
// The yyyymmdd date of a day number; 0 outside 366..3652424.
int32_t day_number_to_ymd(int32_t day_number);
// Weekday 0 (Sunday) .. 6 of day0 + 1, month0 + 1 (0..11), year; years 1000..4099.
int day_of_week(int day0, int month0, int year);
// ISO 8601 week number 1..53 from the record's year and day of year.
int iso_week_number(const struct tm *t);
// Week of the year counted from the first Monday ("%W") plus 1; 0 when that fails.
int week_of_year(const struct tm *t);
// 1..12 when the first three characters name a month (ASCII case ignored);
// 0 for NULL, a shorter text or no match.
int month_from_name(const char *text);
int month_abbrev_to_number(const char *text);
// Days in a month 1..12 of a year.
int days_in_month(int month, int year);
// (hours * 3600 + minutes * 60 + seconds) / 86400.
double hms_to_day_fraction(int hours, int minutes, int seconds);
