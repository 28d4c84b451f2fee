// Calendar arithmetic and date texts: leap years by the calendar's own rule,
// day numbers both ways, weekdays, week numbers and the date and time parsers.
// Wide sweeps against an independent calendar are in tests/calendar_oracle.py.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdint.h>
#include <math.h>

#include "incw/calendar.h"
#include "incw/date_parse.h"
#include "incw/day_serial.h"
#include "time_zone_scope.h"

namespace {

TEST(Calendar, LeapYearsFollowTheRuleOfEachEra) {
    const struct {
        int year, leap;
    } cases[] = {{1900, 0}, {2000, 1}, {2024, 1}, {2023, 0}, {1500, 0}, {1200, 0},
                 {1204, 1}, {8, 1},    {4, 0},    {0, 0},    {-24, 1},  {-8, 0},
                 {-45, 1},  {-9, 1},   {-46, 0},  {-6, 0}};
    for (const auto &c : cases) EXPECT_EQ(is_leap_year(c.year, 1582), c.leap) << c.year;
}

TEST(Calendar, DayNumbersAtTheLandmarks) {
    const struct {
        int32_t ymd, day_number;
    } cases[] = {{10101, 366}, {18991230, 693959}, {19700101, 719528}, {99991231, 3652424}};
    for (const auto &c : cases) {
        EXPECT_EQ(ymd_to_day_number(c.ymd), c.day_number) << c.ymd;
        EXPECT_EQ(day_number_to_ymd(c.day_number), c.ymd) << c.day_number;
    }
    // The day is not checked against its month: 29 February 2023 is 1 March.
    EXPECT_EQ(ymd_to_day_number(20230229), ymd_to_day_number(20230301));
    for (int32_t bad : {101, 20231301, 20230100, 20230132, -20230101})
        EXPECT_EQ(ymd_to_day_number(bad), 0) << bad;
    EXPECT_EQ(day_number_to_ymd(365), 0);
    EXPECT_EQ(day_number_to_ymd(3652425), 0);
}

TEST(Calendar, DayNumbersCountEveryDayOnceFromTheReform) {
    // From 1582 on the two routines invert each other and each day number is
    // the next calendar day after the one before.
    const int32_t first = ymd_to_day_number(15820101);
    int32_t previous = day_number_to_ymd(first - 1);
    for (int32_t n = first; n <= 3652424; n++) {
        const int32_t ymd = day_number_to_ymd(n);
        ASSERT_EQ(ymd_to_day_number(ymd), n) << n;
        const int y = previous / 10000, m = previous / 100 % 100, d = previous % 100;
        const int32_t next = d < days_in_month(m, y) ? previous + 1
                             : m < 12              ? y * 10000 + (m + 1) * 100 + 1
                                                   : (y + 1) * 10000 + 101;
        ASSERT_EQ(ymd, next) << n;
        previous = ymd;
    }
}

TEST(Calendar, WeekdaysByTheKeyMethod) {
    EXPECT_EQ(day_of_week(0, 0, 2000), 6);    // Saturday
    EXPECT_EQ(day_of_week(24, 11, 3150), 1);  // Monday
    EXPECT_EQ(day_of_week(14, 0, 2023), 0);   // Sunday
    EXPECT_EQ(day_of_week(28, 1, 2024), 4);   // Thursday, in a leap February
    EXPECT_EQ(day_of_week(0, 2, 2024), 5);    // Friday
    // Day numbers at the ends of int count on from 1 January 2000 (a
    // Saturday) without overflowing.
    for (const int d : {INT_MAX, INT_MAX - 3, INT_MIN, INT_MIN + 5}) {
        EXPECT_EQ(day_of_week(d, 0, 2000), (int)((6 + (int64_t)d % 7 + 7) % 7)) << d;
    }
}

TEST(Calendar, IsoWeeksAtYearEnds) {
    struct tm t = {};
    const struct {
        int year, month, day, week;
    } cases[] = {{2005, 1, 1, 53}, {2011, 1, 1, 52}, {2008, 12, 29, 1},
                 {2021, 1, 3, 53},  {2020, 12, 31, 53}, {2023, 1, 2, 1}};
    for (const auto &c : cases) {
        tm_from_fields(&t, c.year, c.month, c.day, 0, 0, 0);
        EXPECT_EQ(iso_week_number(&t), c.week) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(Calendar, MonthNames) {
    EXPECT_EQ(month_from_name("jan"), 1);
    EXPECT_EQ(month_from_name("DECEMBER"), 12);
    EXPECT_EQ(month_from_name("Ju"), 0);
    EXPECT_EQ(month_from_name("xyz"), 0);
    EXPECT_EQ(month_from_name(nullptr), 0);
    EXPECT_EQ(month_abbrev_to_number(""), 0);
    EXPECT_EQ(month_abbrev_to_number("Sept"), 9);
}

TEST(DateParse, DateTextsInEveryAcceptedForm) {
    for (const char *text : {"2023/01/15", "2023-01-15", "20230115", "2023/Jan/15", "15/01/2023",
                             "15-jan-2023", "2023/1/15", "15/JAN/2023", "2023/01/15/extra"})
        EXPECT_EQ(parse_date_string(text), 44941) << text;
    for (const char *text : {"2023/13/01", "32/01/2023", "2023/01", "", "2023/xx/15",
                             "23/01/15", "2023-Foo-15", "abcdefgh", "2023/01/1a"})
        EXPECT_EQ(parse_date_string(text), DATE_PARSE_FAILED) << text;
    EXPECT_EQ(parse_date_string(nullptr), DATE_PARSE_FAILED);
    EXPECT_EQ(parse_date_string("0000/01/01"), -693959);
}

TEST(DateParse, TimeTexts) {
    EXPECT_DOUBLE_EQ(parse_time_string("23:59:59"), 86399.0 / 86400.0);
    EXPECT_DOUBLE_EQ(parse_time_string("12:00"), 0.5);
    EXPECT_DOUBLE_EQ(parse_time_string("0:0:1"), 1.0 / 86400.0);
    for (const char *text : {"24:00", ":30", "1:2:3:4", "12", "12:60", "12:00:60", "1a:00",
                             "1234567:00", ""})
        EXPECT_EQ(parse_time_string(text), -1) << text;
    EXPECT_EQ(is_time_string("12:30"), 1);
    EXPECT_EQ(is_time_string(nullptr), 0);
}

TEST(DaySerial, SerialsToLocalRecords) {
    EXPECT_EQ(date_serial_to_tm(25568.5, 0), nullptr);
    EXPECT_EQ(date_serial_to_tm(2958466, 0), nullptr);
    for (int normalise : {0, 1}) {
        struct tm *t = date_serial_to_tm(44941.5, normalise);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tm_year, 123);
        EXPECT_EQ(t->tm_mon, 0);
        EXPECT_EQ(t->tm_mday, 15);
        EXPECT_EQ(t->tm_hour, 12);
        EXPECT_EQ(t->tm_wday, 0);
    }
    // Beyond 2038: 64-bit seconds.
    struct tm *late = date_serial_to_tm(ymd_to_day_number(21000301) - 693959.0, 1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->tm_year, 200);
    EXPECT_EQ(late->tm_mon, 2);
    EXPECT_EQ(late->tm_mday, 1);
}

TEST(DaySerial, TimesOfDayRoundToTheNearestSecond) {
    // Whole seconds stored as a fraction are a hair off either way; each
    // must come back as itself, not one second late.
    // A winter and a summer day in a daylight-saving zone, so that a
    // correction for the saving is tried on both sides of midnight too.
    TimeZoneScope berlin("Europe/Berlin");
    const struct {
        double serial;
        int yday;
    } days[] = {{44941.0, 14}, {45108.0, 181}};
    for (const auto &day : days)
        for (int normalise : {0, 1})
            for (int s = 0; s < 86400; s += 37) {
                struct tm *t = date_serial_to_tm(day.serial + s / 86400.0, normalise);
                ASSERT_NE(t, nullptr);
                ASSERT_EQ(t->tm_hour * 3600 + t->tm_min * 60 + t->tm_sec, s) << day.serial << " " << s;
                ASSERT_EQ(t->tm_yday, day.yday) << day.serial << " " << s;
            }
    struct tm *t = date_serial_to_tm(44941 + 59.4 / 86400.0, 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->tm_sec, 59);
    t = date_serial_to_tm(44941.99999999, 1);  // rounds to the next midnight
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->tm_mday, 16);
    EXPECT_EQ(t->tm_hour, 0);
}

TEST(DaySerial, SecondsAndSerials) {
    EXPECT_EQ(date_serial_to_seconds(44941), 1673740800);
    EXPECT_EQ(date_serial_to_seconds(25569), 0);
    EXPECT_EQ(date_serial_to_seconds(100), 0);
    EXPECT_EQ(date_serial_to_seconds(2958465), 253402214400LL);
    EXPECT_DOUBLE_EQ(time_t_to_date_serial(1673740800.0), 44941.0);
    EXPECT_DOUBLE_EQ(hms_to_day_fraction(18, 0, 0), 0.75);
}

}  // namespace
