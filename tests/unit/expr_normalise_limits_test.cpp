// Long and deep expressions: the normaliser must give its answer soon, also
// for texts far beyond what a script writes by hand.
#include <gtest/gtest.h>

#include <string>

#include "engine/expr/expr_normalise.h"
#include "incw/heapstr.h"

namespace {

int normalise_rc(const std::string &in) {
    char *t = NULL;
    heapstr_append(&t, in.c_str(), -1);
    int rc = aop(&t);
    heapstr_free(&t);
    return rc;
}

std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

// Inputs only a normaliser linear in each level's text gets through within the
// suite's time-out: grouping the groups again at every level, or searching the
// rest of the text from every unclosed "(", takes hours on these.
TEST(AopLimits, LongChainsEndSoon) {
    const std::string chains[] = {
        repeat("1&&", 100000) + "1",
        repeat("a||b&&", 50000) + "c",
    };
    for (const std::string &text : chains) {
        EXPECT_EQ(normalise_rc(text), 2) << text.substr(0, 40);   // nested too deeply
    }
}

TEST(AopLimits, UnclosedParenthesesAreDroppedInOnePass) {
    char *t = NULL;
    heapstr_append(&t, ("1+" + std::string(200000, '(') + "2*3").c_str(), -1);
    EXPECT_EQ(aop(&t), 0);
    EXPECT_STREQ(t, "1+(2*3)");
    heapstr_free(&t);
}

}  // namespace
