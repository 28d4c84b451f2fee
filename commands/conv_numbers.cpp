// round, vfract and comma.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/conversions.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "incw/crt_numbers.h"
#include "incw/numhelpers.h"
#include "incw/numtext.h"
#include "incw/texttest.h"

namespace {

constexpr size_t kField = 42;
constexpr size_t kWideField = 256;
// More decimals than a 42-character field can show change nothing.
constexpr int kMaxPlaces = 64;

// The first pair n/d (d from 2 up to 10000, n from 1 up) whose quotient is
// exactly r. Only n next to r * d can give r, so those are the ones tried.
bool find_fraction(double r, long *num, long *den) {
    for (long d = 2; d <= 10000; d++) {
        long around = static_cast<long>(floor(r * static_cast<double>(d)));
        for (long n = around - 1; n <= around + 2; n++) {
            if (n < 1 || n >= d) continue;
            if (static_cast<double>(n) / static_cast<double>(d) == r) {
                *num = n;
                *den = d;
                return true;
            }
        }
    }
    return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool conv_has_exponent(const char *text) {
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    if (*p == '+' || *p == '-') p++;
    bool digits = false;
    for (; is_digit(*p); p++) digits = true;
    if (*p == '.')
        for (p++; is_digit(*p); p++) digits = true;
    if (!digits || (*p != 'e' && *p != 'E')) return false;
    p++;
    if (*p == '+' || *p == '-') p++;
    return is_digit(*p);
}

int zemloCommandRound(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int32_t places = argc > 2 ? crt_atoi(argv[2]) : 0;
    if (places < 0) places = 0;
    if (places > 32767) places = 32767;
    // Rounding to more places than a double holds gives a NaN, as round() does.
    double v = round_to_places(crt_atof(argv[1]), static_cast<short>(places));
    char buf[400];
    format_real(buf, sizeof buf, v, places > kMaxPlaces ? kMaxPlaces : places);
    if (strlen(buf) > kField) buf[kField] = '\0';
    zemloSetResult(interp, buf, 0);
    return 0;
}

int zemloCommandVFract(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int places = 6;
    bool as_float = false;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-float") == 0) {
            as_float = true;
            continue;
        }
        int32_t p = crt_atoi(argv[i]);
        places = p < 1 ? 1 : (p >= 15 ? 15 : p);
    }
    std::string text(argv[1], strnlen(argv[1], kWideField));
    size_t lead = text.find_first_not_of('-');
    text.erase(0, lead == std::string::npos ? text.size() : lead);
    lead = text.find_first_not_of('+');
    text.erase(0, lead == std::string::npos ? text.size() : lead);
    // Trailing zeros are dropped from the digits only: cut from an exponent
    // they would change the number ("5e-10" is no "5e-1").
    if (!conv_has_exponent(text.c_str())) {
        size_t last = text.find_last_not_of('0');
        text.erase(last == std::string::npos ? 0 : last + 1);
    }
    double whole;
    double r = round_to_places(modf(fabs(crt_atof(text.c_str())), &whole), static_cast<short>(places));
    if (r == 0 || r >= 1 || r != r) return strcmd::set_result(interp, "");
    long n, d;
    if (!find_fraction(r, &n, &d)) return strcmd::set_result(interp, argv[1]);
    char buf[64];
    snprintf(buf, sizeof buf, as_float ? "%ld.0/%ld.0" : "%ld/%ld", n, d);
    return strcmd::set_result(interp, buf);
}

int zemloCommandComma(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int decimals = 2;
    char sep = ',';
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-round") != 0) continue;
        if (i + 1 < argc) decimals = crt_atoi(argv[i + 1]);
        if (decimals < 0) decimals = 0;
    }
    // An empty second word names no separator, so the default stays.
    if (argc > 2 && strcmp(argv[2], "-round") != 0 && argv[2][0]) sep = argv[2][0];
    char out[FORMAT_THOUSANDS_SIZE];
    format_thousands(argv[1], out, decimals, sep, 3);
    return strcmd::set_result(interp, out);
}
