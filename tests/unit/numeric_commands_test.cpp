#include <gtest/gtest.h>

#include <string>

#include "incw/random.h"
#include "test_interp.h"

namespace {

// The first Twister word after seeding with 5489 is 3499211612.
TEST_F(InterpTest, RndDrawsFromTheTwister) {
    mt_seed(5489);
    ASSERT_EQ(run("rnd 0 9"), 0);
    EXPECT_EQ(result(), "2");
    mt_seed(5489);
    ASSERT_EQ(run("rnd 9 0"), 0);
    EXPECT_EQ(result(), "2") << "bounds in either order";
}

// srand feeds the cipher's generator: seed 1 gives 41 first; the Twister's
// sequence is not touched.
TEST_F(InterpTest, SrandSeedsOnlyTheRuntimeGenerator) {
    mt_seed(5489);
    ASSERT_EQ(run("srand 1"), 0);
    EXPECT_EQ(crt_rand(), 41);
    ASSERT_EQ(run("rnd 0 9"), 0);
    EXPECT_EQ(result(), "2");
}

// Scripts reach these commands with radix literals already rewritten, so
// the prefixes are read here, without the preprocessor.
TEST_F(QuietInterpTest, RndReadsPrefixedBounds) {
    struct Case {
        const char *script, *want;
    } cases[] = {
        {"rnd 0x10 0x10", "16"},   {"rnd &h20 &H20", "32"}, {"rnd 0b101 0B101", "5"},
        {"rnd 0o17 0o17", "15"},   {"rnd64 0x10 &h10", "16"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(run(c.script), 0) << c.script;
        EXPECT_EQ(result(), c.want) << c.script;
    }
    EXPECT_EQ(run("rnd &x1 1"), 1);
    EXPECT_EQ(run("rnd64 1 &o7"), 1);
}

// The low 32 bits of the most negative 32-bit value have no positive
// counterpart: the bound is the top of the range instead of a negative.
TEST_F(InterpTest, RndBoundsStayNonNegative) {
    for (int i = 0; i < 50; i++) {
        ASSERT_EQ(run("rnd 2147483647 0x80000000"), 0);
        EXPECT_EQ(result(), "2147483647");
        ASSERT_EQ(run("rnd64 0 -0x8000000000000000"), 0);
        EXPECT_NE(result()[0], '-');
    }
}

// Above 2^31 the value is made of two words; a low word of 2^31 or more is
// sign-extended, so it sets every high bit.
TEST_F(InterpTest, Rnd64CombinesTwoWords) {
    for (int i = 0; i < 50; i++) {
        ASSERT_EQ(run("rnd64 0xFFFFFFFF 0xFFFFFFFF"), 0);
        std::string r = result();
        EXPECT_TRUE(r == "0" || r == "-1" || r == "-4294967296") << r;
    }
}

}  // namespace
