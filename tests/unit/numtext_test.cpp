// The fast number texts must be exactly what the printf and strtod forms they
// replace give: edge values by table, then many pseudo-random values.
#include <gtest/gtest.h>

#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cfloat>
#include <random>
#include <string>

#include "incw/crt_numbers.h"
#include "incw/numtext.h"

namespace {

std::string printf_i64(int64_t v) {
    char b[64];
    snprintf(b, sizeof b, "%" PRId64, v);
    return b;
}
std::string printf_u64(uint64_t v) {
    char b[64];
    snprintf(b, sizeof b, "%" PRIu64, v);
    return b;
}
std::string printf_fixed(double v, int places) {
    char b[512];
    snprintf(b, sizeof b, "%.*f", places, v);
    return b;
}
std::string fast_i64(int64_t v) {
    char b[kIntTextSize];
    size_t n = format_i64(b, v);
    EXPECT_EQ(n, strlen(b));
    return b;
}
std::string fast_u64(uint64_t v) {
    char b[kIntTextSize];
    format_u64(b, v);
    return b;
}
std::string fast_fixed(double v, int places) {
    char b[512];
    int n = format_fixed(b, sizeof b, v, places);
    EXPECT_GE(n, 0) << v;
    return n < 0 ? std::string("?") : std::string(b);
}
// The bit pattern of a double, so that -0.0 and 0.0 differ.
uint64_t bits(double d) {
    uint64_t u;
    memcpy(&u, &d, sizeof u);
    return u;
}

}  // namespace

TEST(NumberTexts, IntegersAsPrintfWritesThem) {
    const int64_t edges[] = {0, 1, -1, 9, 10, -10, 99, 100, 2147483647LL, -2147483648LL,
                             4294967296LL, 999999999999999999LL, INT64_MAX, INT64_MIN,
                             INT64_MIN + 1};
    for (int64_t v : edges) {
        EXPECT_EQ(fast_i64(v), printf_i64(v));
        EXPECT_EQ(fast_u64((uint64_t)v), printf_u64((uint64_t)v));
    }
    // Every change of length, both signs, and the edge of 32 bits.
    for (uint64_t p = 1; p <= 1000000000000000000ULL; p *= 10) {
        for (uint64_t u : {p - 1, p, p + 1, (uint64_t)4294967295ULL, (uint64_t)4294967296ULL}) {
            EXPECT_EQ(fast_i64((int64_t)u), printf_i64((int64_t)u));
            EXPECT_EQ(fast_i64(-(int64_t)u), printf_i64(-(int64_t)u));
            EXPECT_EQ(fast_u64(u), printf_u64(u));
        }
    }
    std::mt19937_64 gen(20240601);
    for (int i = 0; i < 20000; i++) {
        int64_t v = (int64_t)gen() >> (gen() % 64);
        EXPECT_EQ(fast_i64(v), printf_i64(v));
        EXPECT_EQ(fast_u64((uint64_t)v), printf_u64((uint64_t)v));
    }
}

TEST(NumberTexts, RealsAsPrintfFixedWritesThem) {
    const double edges[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.5, 0.1, 0.2, 1.0 / 3, -2.0 / 3,
                            1e15, 1e16, 1e17, 9007199254740993.0, 1e300, -1e300, DBL_MAX,
                            -DBL_MAX, DBL_MIN, 5e-324, 4.9e-324, 1e-15, 5e-16, 4.999999999999999e-16,
                            0.0000000000000005, 0.0000000000000015, 0.0000000000000025,
                            123456789.123456789, 2147483647.0, 4611686018427387904.0,
                            0.9999999999999999, 0.99999999999999995, 1.0000000000000002,
                            // the bounds of the quick way with 15 places: 2^-26 and 8
                            1.4901161193847656e-08, 1.4901161193847654e-08, -1.4901161193847656e-08,
                            7.999999999999999, -7.999999999999999, 8.0, 4.0, -4.0, 2.0, 7.9999999999999995};
    for (double v : edges)
        for (int places : {0, 1, 2, 6, 15, 17, 18, 20})
            EXPECT_EQ(fast_fixed(v, places), printf_fixed(v, places)) << v << " places " << places;
    // Exact ties go to the even digit, as printf takes them.
    const double ties[] = {0.5, 1.5, 2.5, -0.5, -2.5, 0.125, 0.375, 0.0625, 1.0 / 1024, 3.0 / 2048,
                           9007199254740991.5, 4503599627370496.5, 0.000000000000000444089209850062616169452667236328125};
    for (double v : ties)
        for (int places = 0; places <= 17; places++)
            EXPECT_EQ(fast_fixed(v, places), printf_fixed(v, places)) << v << " places " << places;
    std::mt19937_64 gen2(99);
    for (int i = 0; i < 20000; i++) {
        // Values of every magnitude a real operand meets, at every precision.
        int shift = (int)(gen2() % 160) - 100;
        double v = ldexp((double)(gen2() >> 11), shift - 53) * ((gen2() & 1) ? -1 : 1);
        int places = (int)(gen2() % 18);
        EXPECT_EQ(fast_fixed(v, places), printf_fixed(v, places)) << v << " places " << places;
    }
    std::mt19937_64 gen(7);
    for (int i = 0; i < 20000; i++) {
        uint64_t u = gen();
        double v;
        memcpy(&v, &u, sizeof v);
        if (!isfinite(v) || fabs(v) > 1e60) continue;
        EXPECT_EQ(fast_fixed(v, 15), printf_fixed(v, 15)) << v;
    }
    std::uniform_real_distribution<double> small(-10.0, 10.0);
    for (int i = 0; i < 20000; i++) {
        double v = small(gen);
        EXPECT_EQ(fast_fixed(v, 15), printf_fixed(v, 15)) << v;
    }
    char b[512];
    EXPECT_EQ(format_fixed(b, sizeof b, INFINITY, 15), -1);
    EXPECT_EQ(format_fixed(b, sizeof b, NAN, 15), -1);
    EXPECT_EQ(format_fixed(b, 8, 123456789.0, 2), -1);  // does not fit
}

// The quick ways with 15 places and what their callers make of them: the
// digits, their text and the value that text reads back as, at the bounds of
// their ranges (2^-60, 2^-26, 8, 2^53 digits, 2^14, 2^52, 2^63), for zero and
// subnormals, ties and the values whose digits carry into a new whole digit.
TEST(NumberTexts, RealsOfFifteenPlacesTheQuickWay) {
    const double cases[] = {0.0, -0.0, 5e-324, -5e-324, DBL_MIN, 1e-300, ldexp(1.0, -61),
                            ldexp(1.0, -60), ldexp(1.0, -51), 4.9999999999999996e-16, 5e-16,
                            5.000000000000001e-16, 1.5e-15, 2.5e-15, 0.0000000000000035,
                            ldexp(1.0, -27), ldexp(1.0, -26), nextafter(ldexp(1.0, -26), 0.0),
                            7.9999999999999995, 8.0, -8.0, 9.007199254740991, 9.007199254740992,
                            9.007199254740993, 9.9999999999999995, 9.999999999999999, 10.0, 11.7,
                            -11.72625, 99.9999999999999999, 1234.5678, 8191.999999999999,
                            8192.0, 16383.999999999998, -16383.999999999998, 16384.0, -16384.0,
                            16384.000000000004, 1e5, 0.5, 1.0 / 3, 2.675, 1000.0000000000005,
                            1000.0000000000015, 4095.9999999999995,
                            // past 2^14 by whole and fractional parts, to 2^63
                            16384.5, -16384.25, 16384.999999999996, 99999.99999999999,
                            123456789.12345679, 4503599627370495.5, -4503599627370495.5,
                            9007199254740993.0, 1e18, -9.2e18, 9223372036854774784.0,
                            9223372036854775808.0, -9223372036854775808.0, 1e19, 1e300};
    for (double v : cases) {
        uint64_t q = 0;
        bool negative = false;
        const bool quick = scaled_real_15(v, &q, &negative);
        EXPECT_EQ(quick, fabs(v) < 16384.0) << v;
        const std::string want = printf_fixed(v, 15);
        if (quick) {
            char b[32];
            EXPECT_EQ(format_scaled_15(b, q, negative), static_cast<int>(want.size())) << v;
            EXPECT_EQ(std::string(b), want) << v;
            double back = 7.0;
            ASSERT_TRUE(real_text_value_15(v, &back));
            EXPECT_EQ(bits(back), bits(crt_atof(want.c_str()))) << want;
        }
        char b[512];
        EXPECT_EQ(format_real(b, sizeof b, v, 15), static_cast<int>(want.size())) << v;
        EXPECT_EQ(std::string(b), want) << v;
        EXPECT_EQ(bits(fixed_text_value(v, 15)), bits(crt_atof(want.c_str()))) << want;
    }
    // A buffer too small for the quick way's longest text takes the general
    // way, which writes what fits and refuses what does not.
    char tight[21];
    EXPECT_EQ(format_fixed(tight, sizeof tight, 1234.5678, 15), 20);
    EXPECT_EQ(std::string(tight), printf_fixed(1234.5678, 15));
    EXPECT_EQ(format_fixed(tight, 20, 1234.5678, 15), -1);
    std::mt19937_64 gen(2612);
    for (int i = 0; i < 40000; i++) {
        // Every magnitude the quick ways take, and a little past them.
        const int shift = (int)(gen() % 140) - 66;
        const double v = ldexp((double)(gen() >> 11), shift - 53) * ((gen() & 1) ? -1 : 1);
        const std::string want = printf_fixed(v, 15);
        char b[512];
        format_real(b, sizeof b, v, 15);
        ASSERT_EQ(std::string(b), want) << v;
        ASSERT_EQ(bits(fixed_text_value(v, 15)), bits(crt_atof(want.c_str()))) << want;
    }
}

// The value a real's "%.Nf" text reads back as, found without the text,
// must be the very double the readers make of that text, and must write the
// same text again.
TEST(NumberTexts, RealTextsReadBackWithoutWritingThem) {
    auto check = [](double v, int places) {
        const std::string text = real_text(v, places);
        const double want = crt_atof(text.c_str());
        const double got = fixed_text_value(v, places);
        uint64_t a, b;
        memcpy(&a, &want, sizeof a);
        memcpy(&b, &got, sizeof b);
        EXPECT_EQ(a, b) << text << " from " << v << " places " << places;
        double plain = 0.0;
        if (isfinite(v) && crt_read_plain_real(text.c_str(), &plain)) {
            memcpy(&a, &plain, sizeof a);
            EXPECT_EQ(a, b) << text;
        }
        if (isfinite(v)) {
            EXPECT_EQ(real_text(got, places), text) << v;
        }
    };
    const double edges[] = {0.0, -0.0, 1.0, -1.0, 0.1, -0.1, 0.5, 2.5, 1.0 / 3, 2.675, 7.9999999999999991,
                            8.0, 8.000000000000002, 9.007199254740991, 9.007199254740993, 9.0072,
                            4.503599627370496, 4.5035996273704965, 1e-15, 5e-16, 4.999999999999999e-16,
                            -5e-16, 1e-300, 5e-324, DBL_MAX, -DBL_MAX, 9223372036854775808.0,
                            0.9999999999999995, 0.9999999999999994, 1.0000000000000002,
                            123456789.12345679, 1.4901161193847656e-08, 1.4901161193847654e-08,
                            7.999999999999999, -7.9999999999999995, INFINITY, -INFINITY, NAN};
    for (double v : edges)
        for (int places : {0, 6, 15, 17, 20}) check(v, places);
    std::mt19937_64 gen(15);
    for (int i = 0; i < 20000; i++) {
        // Every magnitude, most of all those near the point where the text
        // keeps fewer digits than the double has.
        int shift = (int)(gen() % 80) - 60;
        double v = ldexp((double)(gen() >> 11), shift - 53) * ((gen() & 1) ? -1 : 1);
        check(v, 15);
        if (i % 4 == 0) check(v, (int)(gen() % 18));
    }
    std::uniform_real_distribution<double> small(-10.0, 10.0);
    for (int i = 0; i < 20000; i++) check(small(gen), 15);
}

TEST(NumberTexts, DecimalRealsAsStrtodReadsThem) {
    const char *edges[] = {"0", "-0", "+0", "1", "+1.5", "-2.25e2", ".5", "5.", "0.1",
                           "2.500000000000000", "1e308", "1.7976931348623157e308",
                           "1.7976931348623159e308", "1e309", "-1e400", "2.2250738585072014e-308",
                           "4.9e-324", "2.4703282292062327e-324", "2.4703282292062328e-324",
                           "1e-400", "123456789012345678901234567890", "0.000000000000000",
                           "9007199254740993", "1.00000000000000011102230246251565404236316680908203125",
                           // about the bounds of the quick path: 19 and 20 digits, 2^53 and
                           // one past it with a point, leading zeros, text after the number
                           "1234567890123456789", "12345678901234567890", "0.123456789012345678",
                           "9007199254740992", "900719925474099.3", "900719925474099.2",
                           "0000000000000000000001.5", "00000000000000000.25", "1.5.3", "-.", "+.5e",
                           "2.5x", "0.600000000000000", "-0.999999999999999"};
    for (const char *t : edges) {
        EXPECT_EQ(bits(crt_atof(t)), bits(strtod(t, nullptr))) << t;
    }
    // Short decimals as the operators write them, which the reader takes
    // by the quick path, and ones just past its bounds.
    std::mt19937_64 g(5);
    for (int i = 0; i < 40000; i++) {
        char t[64];
        int n = 0;
        if (g() & 1) t[n++] = '-';
        int whole = 1 + (int)(g() % 8);
        for (int k = 0; k < whole; k++) t[n++] = (char)('0' + g() % 10);
        if (g() % 4) {
            t[n++] = '.';
            int frac = (int)(g() % 25);
            for (int k = 0; k < frac; k++) t[n++] = (char)('0' + g() % 10);
        }
        t[n] = '\0';
        EXPECT_EQ(bits(crt_atof(t)), bits(strtod(t, nullptr))) << t;
    }
    std::mt19937_64 gen(11);
    for (int i = 0; i < 20000; i++) {
        uint64_t u = gen();
        double v;
        memcpy(&v, &u, sizeof v);
        if (!isfinite(v)) continue;
        char t[64];
        snprintf(t, sizeof t, (i % 2) ? "%.17g" : "%.15f", v);
        if (strchr(t, 'n') || strchr(t, 'i')) continue;
        EXPECT_EQ(bits(crt_atof(t)), bits(strtod(t, nullptr))) << t;
    }
}

// The operators' one-pass reader of a real operand: it takes exactly the
// texts of the form [sign]digits.digits, and reads them as crt_atof does.
TEST(NumberTexts, PlainRealsReadInOnePass) {
    struct Case {
        const char *text;
        bool plain;
    } cases[] = {{"2.5", true},  {"-.5", true},   {"3.", true},    {"+0.25", true},
                 {".", false},   {"-.", false},   {"", false},     {"12", false},
                 {"1e5", false}, {"1.5e2", false}, {" 2.5", false}, {"2.5 ", false},
                 {"1.2.3", false}, {"+-1.5", false}, {"--1.5", false}, {"0x1.8", false},
                 {"1234567890.123456789", true}, {"12345678901234567890.5", true},
                 {"9007199254740993.0", true}, {"0.00000000000000000000000123", true},
                 {"0.600000000000000", true}, {"-1.#INF00000000000", false}};
    for (const Case &c : cases) {
        double v = -7.0;
        const int r = crt_read_plain_real(c.text, &v);
        EXPECT_EQ(r != 0, c.plain) << c.text;
        if (r) {
            EXPECT_EQ(bits(v), bits(crt_atof(c.text))) << c.text;
        }
    }
    std::mt19937_64 g(17);
    for (int i = 0; i < 40000; i++) {
        char t[64];
        int n = 0;
        if (g() % 3 == 0) t[n++] = (g() & 1) ? '-' : '+';
        const int whole = (int)(g() % 12), frac = (int)(g() % 24);
        for (int k = 0; k < whole; k++) t[n++] = (char)('0' + g() % 10);
        t[n++] = '.';
        for (int k = 0; k < frac; k++) t[n++] = (char)('0' + g() % 10);
        t[n] = '\0';
        double v = 0.0;
        ASSERT_EQ(crt_read_plain_real(t, &v) != 0, whole + frac > 0) << t;
        if (whole + frac > 0) {
            EXPECT_EQ(bits(v), bits(strtod(t, nullptr))) << t;
        }
    }
}

// Every real a script sees: finite values as "%.*f", the others as the
// Windows runtime writes them, in a buffer or at any length and width.
TEST(NumberTexts, RealsAsTheWindowsRuntimeWritesThem) {
    struct Case {
        double v;
        int places, width;
        const char *text;
    } cases[] = {{INFINITY, 15, 0, "1.#INF00000000000"},  {-INFINITY, 15, 0, "-1.#INF00000000000"},
                 {NAN, 15, 0, "-1.#IND00000000000"},      {-NAN, 6, 0, "-1.#IND00"},
                 {INFINITY, 4, 0, "1.#INF"},              {INFINITY, 0, 0, "1.#INF"},
                 {INFINITY, 15, 20, "   1.#INF00000000000"}, {-INFINITY, 2, 9, "  -1.#INF"},
                 {2.5, 15, 15, "2.500000000000000"},      {-0.125, 2, 8, "   -0.12"},
                 {1e300, 2, 0, nullptr},                  {3.0, -1, 0, "3"}};
    for (const Case &c : cases) {
        char want[400];
        if (c.text) snprintf(want, sizeof want, "%s", c.text);
        else snprintf(want, sizeof want, "%*.*f", c.width, c.places, c.v);
        EXPECT_EQ(real_text(c.v, c.places, c.width), want) << c.v << " " << c.places;
        if (c.width) continue;
        char buf[400];
        EXPECT_EQ(format_real(buf, sizeof buf, c.v, c.places), static_cast<int>(strlen(want)));
        EXPECT_STREQ(buf, want);
    }
    EXPECT_EQ(real_text(NAN, 32767).size(), 32770u);
    char small[8];
    EXPECT_EQ(format_real(small, sizeof small, INFINITY, 15), 7);  // cut to the buffer
    EXPECT_STREQ(small, "1.#INF0");
    EXPECT_EQ(format_real(small, sizeof small, 123456789.0, 2), 7);
    EXPECT_STREQ(small, "1234567");
}
