// Long and deep expressions: the normaliser must give its answer soon, also
// for texts far beyond what a script writes by hand.
#include <gtest/gtest.h>

#include <string>

#include "engine/expr_normalise.h"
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

TEST(AopLimits, LongChainsEndSoon) {
    // Each && or || used to rebuild the whole text grouped so far, at every
    // nesting level: a chain of a few thousand took minutes.
    const std::string chains[] = {
        repeat("1&&", 3000) + "1",
        repeat("a||b&&", 1500) + "c",
    };
    for (const std::string &text : chains) {
        EXPECT_EQ(normalise_rc(text), 2) << text.substr(0, 40);
    }
}

}  // namespace
