// The date formatter's letters, aliases and limits, the ordinal suffixes,
// the build-date text and the dollar macros.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/date_format.h"
#include "incw/day_serial.h"
#include "incw/dollar_macros.h"
#include "time_zone_scope.h"

namespace {

struct tm at(int y, int mo, int d, int h, int mi, int s) {
    struct tm t;
    tm_from_fields(&t, y, mo, d, h, mi, s);
    return t;
}

std::string fmt(const char *pattern, const struct tm &t) {
    // The pattern limits rely on format_date returning an empty text rather than null, since a
    // std::string cannot be built from a null pointer.
    char out[FORMAT_DATE_SIZE];
    return format_date(pattern, out, &t);
}

bool daylight_now() {
    time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    return t.tm_isdst > 0;
}

TEST(DateFormat, LettersOfTheFields) {
    // The zone is set before the time is built, because U, r and c depend on it.
    TimeZoneScope utc("UTC");
    const struct tm sun = at(2023, 1, 15, 13, 5, 9);
    const struct {
        // A backslash makes the next letter literal, and one at the end of the pattern disappears.
        // Letters without a meaning are copied. z counts the days of the year from 0, so 15
        // January is 14.
        const char *pattern, *text;
    } cases[] = {
        {"Y-m-d H:i:s", "2023-01-15 13:05:09"},
        {"\\Y Y", "Y 2023"},
        {"D l N w z", "Sun Sunday 7 0 14"},
        {"j S F M n t L", "15 th January Jan 1 31 0"},
        {"y o W", "23 23 2"},
        {"a A g h G", "pm PM 1 01 13"},
        {"B I O P Z T e", "0 0 +0000 +00:00 0 UTC UTC"},
        {"U", "1673787909"},
        {"r", "Sun, 15 Jan 2023 13:05:09 +0000"},
        {"c", "2023-01-15T13:05:09+0000"},
        {"C", "Sun Jan 15 13:05:09 2023"},
        {"E K u v", "E K u v"},
        {"x\\", "x"},
    };
    for (const auto &c : cases) EXPECT_EQ(fmt(c.pattern, sun), c.text) << c.pattern;

    EXPECT_EQ(fmt("N/d", at(2023, 1, 4, 0, 0, 0)), "3/04");
    EXPECT_EQ(fmt("jS F", at(2023, 1, 2, 0, 0, 0)), "2nd January");
    EXPECT_EQ(fmt("t", at(2024, 2, 1, 0, 0, 0)), "29");
    EXPECT_EQ(fmt("t L", at(2023, 2, 1, 0, 0, 0)), "28 0");
    // g and h take the hour modulo 12, so half past noon reads 0:30 and not 12:30.
    EXPECT_EQ(fmt("g:i a h", at(2023, 1, 1, 12, 30, 0)), "0:30 pm 00");
    EXPECT_EQ(fmt("y", at(1999, 1, 1, 0, 0, 0)), "99");
    EXPECT_EQ(fmt("U", at(2100, 3, 1, 0, 0, 0)), "4107542400");
}

TEST(DateFormat, PatternLimits) {
    const struct tm t = at(2023, 1, 15, 0, 0, 0);
    EXPECT_EQ(fmt("", t), "");
    EXPECT_EQ(fmt(nullptr, t), "");
    // 512 characters is the longest accepted pattern; one more gives an empty result rather than a
    // cut one.
    const std::string long_pattern(513, 'x');
    EXPECT_EQ(fmt(long_pattern.c_str(), t), "");
    // 512 letters of four characters each: cut at the buffer, never past it.
    const std::string full(512, 'l');
    const std::string out = fmt(full.c_str(), t);
    // One byte of the buffer is kept for the terminator.
    EXPECT_EQ(out.size(), static_cast<size_t>(FORMAT_DATE_SIZE - 1));
    EXPECT_EQ(out.substr(0, 12), "SundaySunday");
}

TEST(DateFormat, ZoneLettersInADaylightSavingZone) {
    TimeZoneScope berlin("Europe/Berlin");
    const struct tm t = at(2023, 7, 1, 12, 0, 0);
    // Epoch seconds of the local time, daylight saving included.
    EXPECT_EQ(fmt("U", t), "1688205600");
    // P, Z and T describe the zone's standard time even for a July date, so Berlin shows +01:00
    // and CET. Z counts seconds west of UTC, which reverses its sign against P: +05:30 goes with
    // -19800.
    EXPECT_EQ(fmt("P Z T", t), "+01:00 -3600 CET");
    EXPECT_EQ(fmt("I O", t), daylight_now() ? "1 +0100" : "0 +0000");
    TimeZoneScope kolkata("Asia/Kolkata");
    EXPECT_EQ(fmt("P Z I O", t), "+05:30 -19800 0 +0000");
    TimeZoneScope york("America/New_York");
    EXPECT_EQ(fmt("P Z e", t), "-05:00 18000 EST");
}

TEST(DateFormat, OrdinalSuffixes) {
    const struct {
        int n;
        const char *str, *suffix;
    } cases[] = {{1, "st", "st"},   {2, "nd", "nd"},   {3, "rd", "rd"},   {4, "th", "th"},
                 {11, "th", "th"},  {12, "th", "th"},  {13, "th", "th"},  {21, "st", "st"},
                 {22, "nd", "nd"},  {23, "rd", "rd"},  {30, "th", "th"},  {31, "st", "st"},
                 {111, "st", "st"}, {0, "th", nullptr}};
    // Only 11, 12 and 13 themselves are exceptions; 111 goes by its last digit and gets "st". For
    // 0 the two functions differ: ordinal_suffix_str gives "th", while ordinal_suffix leaves the
    // buffer as it was.
    for (const auto &c : cases) {
        EXPECT_STREQ(ordinal_suffix_str(c.n), c.str) << c.n;
        char buf[3] = "xx";
        EXPECT_STREQ(ordinal_suffix(c.n, buf), c.suffix ? c.suffix : "xx") << c.n;
    }
    EXPECT_STREQ(ordinal_suffix_static(2), "nd");
    // An invalid number leaves the static buffer alone, so the "nd" of the call before is still
    // there. The two lines must stay in this order.
    EXPECT_STREQ(ordinal_suffix_static(-1), "nd");  // unchanged
}

TEST(DateFormat, BuildDateText) {
    char *s = build_date_to_ymd("May 14 2023");
    EXPECT_STREQ(s, "2023/May/14");
    free(s);
    // A day below 10 is padded with a space in this date form, and the result turns that into a
    // zero. The returned text is allocated and belongs to the caller.
    s = build_date_to_ymd("Jan  5 2024");
    EXPECT_STREQ(s, "2024/Jan/05");
    free(s);
    EXPECT_EQ(build_date_to_ymd(""), nullptr);
    EXPECT_EQ(build_date_to_ymd(nullptr), nullptr);
    s = build_date_to_ymd("Ma");  // short texts give what there is
    ASSERT_NE(s, nullptr);
    free(s);
}

std::string expand(const char *text, const struct tm &t) {
    // The macros are expanded through a pointer to the text, which may be replaced by a longer
    // one. The input is therefore a heap copy, and what is freed is the pointer as it stands after
    // the call.
    char *s = strdup(text);
    expand_dollar_macros(&s, &t);
    std::string out = s ? s : "";
    free(s);
    return out;
}

TEST(DollarMacros, DateAndTimeMacros) {
    TimeZoneScope utc("UTC");
    const struct tm t = at(2023, 1, 15, 13, 5, 9);
    // Names match without regard to case, and an unknown one such as $o stays as written. $h, $i
    // and $s are not padded, unlike $time. $yearday counts from 1, so it gives 15 where the letter
    // z gives 14, and $week gives 3 where W gives 2.
    const struct {
        const char *text, *out;
    } cases[] = {
        {"$fulldate", "Sunday, 15th January 2023"},
        {"$DDDD $ddd", "Sunday Sun"},
        {"$o stays", "$o stays"},
        {"$usdate|$ukdate|$date|$isodate", "01-15-2023|15-01-2023|15-01-2023|20230115"},
        {"$yyyymmdd $mmddyyyy $ddmmyyyy", "2023-01-15 01-15-2023 15-01-2023"},
        {"$time $h:$i:$s $yy $yearday", "13:05:09 13:5:9 23 15"},
        {"$r", "Sun, 15th Jan 2023 13:05:09 +0000"},
        {"$day of $year, week $week$ordweek", "Sunday of 2023, week 3rd"},
        {"$exename $m/$d", "Zemlo 1/15"},
        {"$mmmm $mmm $mm", "January Jan 01"},
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(expand(c.text, t), c.out) << c.text;
}

TEST(DollarMacros, EnvironmentMacros) {
    const struct tm t = at(2023, 1, 15, 0, 0, 0);
    setenv("ZEMLO_MACRO_TEST", "value", 1);
    unsetenv("ZEMLO_MACRO_MISSING");
    // The variable name ends at the ">", which stays in the text. An unset variable and a missing
    // name each leave their own marker instead of an empty text.
    EXPECT_EQ(expand("[$env.ZEMLO_MACRO_TEST>x]", t), "[value>x]");
    EXPECT_EQ(expand("$ENV.zemlo_macro_missing", t), "$env-missing");
    EXPECT_EQ(expand("a $env.", t), "a $env-error");
    // A value that names itself again stops after a bounded number of passes.
    setenv("ZEMLO_MACRO_LOOP", "$env.ZEMLO_MACRO_LOOP", 1);
    EXPECT_EQ(expand("$env.ZEMLO_MACRO_LOOP", t), "$env.ZEMLO_MACRO_LOOP");
    // A name of 300 characters is too long to be looked up, and the macro stays as written.
    const std::string long_name = "$env." + std::string(300, 'N');
    EXPECT_EQ(expand(long_name.c_str(), t), long_name);
    unsetenv("ZEMLO_MACRO_TEST");
    unsetenv("ZEMLO_MACRO_LOOP");
    char *null_text = nullptr;
    EXPECT_EQ(expand_dollar_macros(&null_text, &t), nullptr);
}

}  // namespace
