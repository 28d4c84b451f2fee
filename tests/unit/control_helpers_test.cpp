// Value classes, radix reading, zero texts, switch-body splitting and the
// shift helpers that keep every count defined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/flow.h"
#include "engine/numbers/ops_arith.h"
#include "engine/numbers/ops_operand.h"

// The 32-bit range separates integer from int64: -2147483648 still fits and 2147483648 does not. A
// bare "0x" counts as hexint, but one digit outside the radix turns the word into a string, as in
// "0o19".
TEST(ValueTypeName, ClassifiesTexts)
{
    struct Case { const char *text, *cls; };
    const Case cases[] = {
        {"", "empty"},          {"42", "integer"},    {"-2147483648", "integer"}, {"2147483648", "int64"},
        {"4294967296", "int64"}, {"1.5", "float"},     {"-.5", "float"},           {"0x1F", "hexint"},
        {"&hff", "hexint"},     {"0x", "hexint"},     {"0b101", "binary"},        {"&B11", "binary"},
        {"0o17", "octal"},      {"0o19", "string"},   {"{a b}", "list"},          {"1e5", "sci"},
        {"abc", "string"},      {"0xZZ", "string"},
    };
    for (const Case &c : cases) {
        char buf[256];
        ASSERT_EQ(zemloValueTypeName(c.text, buf, sizeof buf), 1) << c.text;
        EXPECT_STREQ(buf, c.cls) << c.text;
    }
    // A buffer below 256 bytes is refused however short the class name is, and so is a null text.
    char small[255];
    EXPECT_EQ(zemloValueTypeName("1", small, sizeof small), 0);
    EXPECT_EQ(zemloValueTypeName(nullptr, small, 256), 0);
}

TEST(GetWideInt, ReadsByPrefix)
{
    struct Case { const char *text; int rc; int64_t value; };
    const Case cases[] = {
        {"0x10", 0, 16},  {"0X10", 0, 16},  {"&h1f", 0, 31}, {"0b101", 0, 5}, {"&b11", 0, 3},
        {"0o17", 0, 15},  {"017", 0, 17},   {"-5", 0, -5},   {"abc", 0, 0},   {"&q", 1, 0},
        {"12abc", 0, 12}, {nullptr, 0, 0},
    };
    for (const Case &c : cases) {
        // Starting at 99 shows that the result is written in every case, also when "&q" fails with
        // 1. A leading zero does not mean octal, so "017" is 17, and reading stops at the first
        // foreign character.
        int64_t v = 99;
        EXPECT_EQ(zemloGetWideInt(nullptr, c.text, &v), c.rc) << (c.text ? c.text : "NULL");
        EXPECT_EQ(v, c.value) << (c.text ? c.text : "NULL");
    }
}

TEST(IsZeroString, OnlySignsPointsAndZeros)
{
    // Null is not a zero text, but the empty string is.
    EXPECT_EQ(zemloIsZeroString(nullptr), 0);
    for (const char *t : {"", "0", "00", "0.0", "-0", "+.0"}) EXPECT_EQ(zemloIsZeroString(t), 1) << t;
    for (const char *t : {"1", "abc", "0 ", "0x0"}) EXPECT_EQ(zemloIsZeroString(t), 0) << t;
}

TEST(SplitSwitchBody, ItemsFollowQuotingRules)
{
    struct Case { const char *text; std::vector<std::string> items; };
    // One level of braces or quotes is removed and inner ones stay. Text directly after a closing
    // quote joins the item, square brackets hold their content together, and an empty item is kept
    // as "{}" so that it does not vanish from the list.
    const Case cases[] = {
        {"a {b c} d", {"a", "b c", "d"}},
        {"  1 {x {y} z}\n 2 {}", {"1", "x {y} z", "2", "{}"}},
        {"\"a b\"c d", {"a bc", "d"}},
        {"\"a\\\" b\" x", {"a\\\" b", "x"}},
        {"[list a [b]] body", {"[list a [b]]", "body"}},
        {"\"\" x", {"{}", "x"}},
        {"", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(zemloSplitSwitchBody(c.text), c.items) << c.text;
}

TEST(ShiftHelpers, EveryCountIsDefined)
{
    // C++ leaves a shift of a 64-bit value by 64 or more undefined. Here such counts give 0,
    // except that an arithmetic right shift of a negative value gives -1.
    EXPECT_EQ(ops_shl(1, 63), 0x8000000000000000ull);
    EXPECT_EQ(ops_shl(1, 64), 0u);
    EXPECT_EQ(ops_shl(1, 255), 0u);
    EXPECT_EQ(ops_shr_logical(~0ull, 64), 0u);
    EXPECT_EQ(ops_shr_arith(-16, 2), -4);
    EXPECT_EQ(ops_shr_arith(-1, 200), -1);
    EXPECT_EQ(ops_shr_arith(INT64_MIN, 63), -1);
    EXPECT_EQ(ops_shr_arith(5, 64), 0);
    // The fraction is dropped before the range check, so 2147483647.9 still fits, while 4e9 does
    // not and gives INT32_MIN.
    EXPECT_EQ(ops_trunc_i32(2147483647.9), 2147483647);
    EXPECT_EQ(ops_trunc_i32(-2147483648.5), INT32_MIN);
    EXPECT_EQ(ops_trunc_i32(4e9), INT32_MIN);
    EXPECT_EQ(ops_trunc_i32(-7.9), -7);
}
