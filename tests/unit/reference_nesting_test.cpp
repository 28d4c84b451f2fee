// References nested far deeper than a script writes by hand (the text of a
// script cannot carry them past the preprocessor, but values and eval can):
// the answer must come soon and within bounded memory. Each nesting level
// used to hold a copy of the rest of the text, so 200000 levels took tens of
// gigabytes.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "test_interp.h"

namespace {

const int kDeep = 200000;

std::string braced(int n, const std::string &core) {
    return std::string(n, '{') + core + std::string(n, '}');
}

TEST(ReferenceNesting, DeepReferencesFailInsteadOfExhaustingMemory) {
    TestInterp t;
    ASSERT_EQ(t.eval("set a a"), 0);
    const std::string refs[] = {braced(kDeep, "a"), std::string(kDeep, '$') + "a"};
    for (const std::string &ref : refs) {
        EXPECT_EQ(zemloResolveVarRef(&t.in, ref.c_str()), nullptr) << ref.substr(0, 20);
        char *v = zemloDerefIndirect(&t.in, ref.c_str());
        EXPECT_EQ(v, nullptr) << ref.substr(0, 20);
        free(v);
    }
}

TEST(ReferenceNesting, ModestNestingStillResolves) {
    TestInterp t;
    ASSERT_EQ(t.eval("set a a"), 0);
    const char *v = zemloResolveVarRef(&t.in, braced(100, "a").c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "a");
    v = zemloResolveVarRef(&t.in, (std::string(200, '$') + "a").c_str());
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "a");
    char *d = zemloDerefIndirect(&t.in, braced(100, "a").c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d, "a");
    free(d);
}

}  // namespace
