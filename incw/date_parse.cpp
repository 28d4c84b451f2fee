/*
 * Turns time texts into day fractions and date texts into day serials. parse_time_string has
 * is_time_string screen the characters, then splits at the colons and checks each range.
 * parse_date_string chooses the separator, and serial_of_fields works out the field order from the
 * lengths before serial_of computes the serial.
 */
#include "incw/date_parse.h"

#include <string.h>

#include <string>

#include "incw/calendar.h"
#include "incw/crt_numbers.h"
#include "incw/day_serial.h"
#include "incw/numsyntax.h"
#include "incw/strarray.h"

namespace {

// The fields of a text split at one set of separators, released on leaving.
struct Fields {
    char **list = nullptr;
    int count = 0;
    Fields(const char *text, const char *set) { count = split_on_chars(text, &list, set, 0); }
    ~Fields() { argv_free(&list, count); }
    Fields(const Fields &) = delete;
    Fields &operator=(const Fields &) = delete;
    // A null entry reads as an empty text, but i itself is not checked, so callers test count
    // first.
    const char *operator[](int i) const { return list[i] ? list[i] : ""; }
};

bool numeric(const char *s) { return *s && is_numeric_chars(s); }

double serial_of(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return DATE_PARSE_FAILED;
    // The date is packed into one decimal number: 2023, 1, 15 becomes 20230115, whose serial is
    // 44941.
    return ymd_to_day_number(year * 10000 + month * 100 + day) - DAY_NUMBER_SERIAL_ZERO;
}

// Three fields by their lengths: year first or year last, the month as a
// number or an abbreviation.
double serial_of_fields(const char *f1, const char *f2, const char *f3) {
    const size_t l1 = strlen(f1), l2 = strlen(f2), l3 = strlen(f3);
    const bool month_number = l2 >= 1 && l2 <= 2 && numeric(f2);
    const bool month_name = l2 == 3 && month_from_name(f2) != 0;
    if (!month_number && !month_name) return DATE_PARSE_FAILED;
    const int month = month_name ? month_from_name(f2) : crt_atoi(f2);
    // A four-digit field marks the year: "2023/1/15" has lengths 4, 1, 2 and matches here,
    // "15/Jan/2023" has 2, 3, 4 and matches the next test.
    if (l1 == 4 && l3 >= 1 && l3 <= 2 && numeric(f1) && numeric(f3))
        return serial_of(crt_atoi(f1), month, crt_atoi(f3));
    if (l1 >= 1 && l1 <= 2 && l3 == 4 && numeric(f1) && numeric(f3))
        return serial_of(crt_atoi(f3), month, crt_atoi(f1));
    return DATE_PARSE_FAILED;
}

}  // namespace

int is_time_string(const char *text) {
    if (!text || !*text || strlen(text) > 9 || text[0] == ':') return 0;
    int colons = 0;
    for (const char *p = text; *p; p++) {
        if (*p == ':') colons++;
        else if (*p < '0' || *p > '9') return 0;
    }
    return colons == 1 || colons == 2;
}

double parse_time_string(const char *text) {
    if (!is_time_string(text)) return -1;
    Fields f(text, ":");
    if (f.count < 2) return -1;
    // Missing seconds count as 0, so "13:05" means 13:05:00.
    const int h = crt_atoi(f[0]), m = crt_atoi(f[1]), s = f.count > 2 ? crt_atoi(f[2]) : 0;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
    return hms_to_day_fraction(h, m, s);
}

double parse_date_string(const char *text) {
    if (!text) return DATE_PARSE_FAILED;
    if (!strchr(text, '/') && !strchr(text, '-') && strlen(text) == 8) {
        const std::string t(text);
        const std::string dashed = t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2);
        // "20230115" comes back as "2023-01-15"; its dashes keep the second call out of this
        // branch, so the recursion goes one level deep.
        return parse_date_string(dashed.c_str());
    }
    Fields slashes(text, "/");
    if (slashes.count >= 2) {
        // Two fields at slashes settle the matter: such a text fails here and is not tried with
        // dashes.
        if (slashes.count < 3) return DATE_PARSE_FAILED;
        return serial_of_fields(slashes[0], slashes[1], slashes[2]);
    }
    Fields dashes(text, "-");
    if (dashes.count < 3) return DATE_PARSE_FAILED;
    return serial_of_fields(dashes[0], dashes[1], dashes[2]);
}
