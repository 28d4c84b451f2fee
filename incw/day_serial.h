// Day serials (days since 1899-12-30 00:00, the time of day as fraction;
// 25569 is 1970-01-01) and their conversions to and from epoch seconds and
// broken-down local times.
#pragma once

#include <stdint.h>
#include <time.h>

struct OsSystemTime;

// Serials of the first and last calendar dates, 0001-01-01 and 9999-12-31.
enum { SERIAL_FIRST_DATE = -693593, SERIAL_LAST_DATE = 2958465, SERIAL_EPOCH = 25569 };
// Day number of 1899-12-30: a date's serial is its day number less this.
enum { DAY_NUMBER_SERIAL_ZERO = 693959 };

// The local year now; 0 when the clock cannot be read.
int current_year();
// Copies the system time's fields into scratch as a C record (the weekday,
// day of year and daylight flag zero) and the whole record into dest.
struct tm *systemtime_to_tm(struct tm *dest, const OsSystemTime *st, struct tm *scratch);
// Epoch seconds of the current local time.
time_t local_time_now();
// mktime of a local time taken as given: the hours, minutes and seconds
// asked for survive a daylight-saving shift, and the record is normalised
// to the local time of the result. -1 when the time cannot be represented.
time_t mktime_no_dst(struct tm *t);
// The serial of the local date and time now.
double now_as_date_serial();
double time_t_to_date_serial(double seconds);
// (serial - 25569) * 86400 truncated; 0 for serials at or before 25569.
int64_t date_serial_to_seconds(double serial);
// The serial as a local time in a static record (overwritten by each call),
// the seconds of the day rounded to the nearest second; normalised by mktime
// (daylight flag left to it) when normalise is set, else by mktime_no_dst.
// NULL outside 1970-01-01 .. 9999-12-31.
struct tm *date_serial_to_tm(double serial, int normalise);
// Epoch seconds of the serial taken as local time; -1 out of range.
time_t date_serial_to_time_t(double serial);
// Fills a record from calendar fields by calendar arithmetic alone (weekday
// and day of year included), for any year 1..9999; the daylight flag is
// what the time zone says for that moment (0 when it cannot tell).
void tm_from_fields(struct tm *t, int year, int month, int day, int hour, int minute, int second);
