/*
 * Runs script text through the rewriter of radix literals and compares the decimal text it leaves,
 * with quotes, escapes, malformed prefixes and a null text as the borders.
 */
#include <gtest/gtest.h>

#include "engine/numbers/number_literals.h"
#include "incw/heapstr.h"

namespace {

struct TextCase {
    const char *in;
    const char *out;
};

TEST(NumberLiterals, RewritesRadixLiteralsOutsideQuotes) {
    const TextCase cases[] = {
        {"set m 0xFF", "set m 255"},
        {"puts \"0xFF\"", "puts \"0xFF\""},
        {"set b &b101", "set b 5"},
        {"set h &hff", "set h 255"},
        {"set o 0o17", "set o 15"},
        {"set v a0x10", "set v a16"},
        {"set u 0xFFFFFFFFFFFFFFFF", "set u 18446744073709551615"},
        {"puts \\\"0x10\\\" 0x10", "puts \\\"16\\\" 16"},
        {"puts \"a\\\\\" 0x10", "puts \"a\\\\\" 16"},
        {"set n 0xg 0b2 0o 0", "set n 0xg 0b2 0o 0"},
    };
    for (const TextCase &c : cases) {
        char *t = NULL;
        heapstr_append(&t, c.in, -1);
        // The return is 1 even when the text stays as it was, as for 0xg or a quoted 0xFF; the
        // null text below gives 0.
        EXPECT_EQ(zemloConvertNumberLiterals(&t), 1);
        EXPECT_STREQ(t, c.out) << "input: " << c.in;
        heapstr_free(&t);
    }
    char *none = NULL;
    EXPECT_EQ(zemloConvertNumberLiterals(&none), 0);
}

}  // namespace
