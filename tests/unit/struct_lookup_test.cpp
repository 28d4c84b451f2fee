// The work of finding struct fields and frame variables, counted in lookup
// steps (records and member nodes passed over) rather than timed: reaching a
// field costs the same at any number of fields and variables, and making and
// removing a struct grows with its size, not with its square.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

#include "engine/vars/var_index.h"
#include "test_interp.h"

namespace {

// A frame holding n plain variables and a struct s of n fields f0 .. f(n-1).
struct BigFrame {
    TestInterp t;
    int n;
    explicit BigFrame(int fields) : n(fields) {
        std::string list;
        for (int i = 0; i < n; i++) list += "f" + std::to_string(i) + " 4\n";
        EXPECT_EQ(t.eval(("for {set i 0} {< $i " + std::to_string(n) + "} {incr i} {set v$i $i}").c_str()), 0);
        EXPECT_EQ(t.eval(("set fields {" + list + "}").c_str()), 0);
    }
    std::string last() const { return "s.f" + std::to_string(n - 1); }
    // The lookup steps script takes; it must succeed.
    uint64_t steps(const std::string &script) {
        uint64_t before = zemlo_lookup_steps;
        EXPECT_EQ(t.eval(script.c_str()), 0) << script;
        return zemlo_lookup_steps - before;
    }
};

// Work that grows at most in proportion to size: at ten times the size, no
// more than a dozen times the steps (the square would give a hundred).
void expect_linear(uint64_t small, uint64_t large) {
    EXPECT_GT(small, 0u);
    EXPECT_LE(large, 12 * small) << "steps " << small << " then " << large;
}

TEST(StructLookup, AFieldCostsTheSameAtAnySize) {
    uint64_t cost[2];
    int sizes[2] = {400, 4000};
    for (int k = 0; k < 2; k++) {
        BigFrame b(sizes[k]);
        ASSERT_EQ(b.t.eval("struct create s $fields"), 0);
        ASSERT_EQ(b.t.eval("proc p {} {global s; -> s.f1}"), 0);
        ASSERT_EQ(b.t.eval(("=> " + b.last() + " warm").c_str()), 0);  // the index is built once
        cost[k] = b.steps("=> " + b.last() + " abc; -> " + b.last() + "; set x $" + b.last() +
                          "; -> s.f0; p; struct set s.f2 q; struct size " + b.last());
        EXPECT_EQ(b.t.result(), "4");
        ASSERT_EQ(b.t.eval(("-> " + b.last()).c_str()), 0);
        EXPECT_EQ(b.t.result(), "abc");
    }
    EXPECT_EQ(cost[0], cost[1]);
    EXPECT_LT(cost[1], 200u);
}

TEST(StructLookup, MakingAndRemovingGrowWithTheSize) {
    uint64_t create[2], unset[2], drop[2];
    int sizes[2] = {400, 4000};
    for (int k = 0; k < 2; k++) {
        BigFrame b(sizes[k]);
        create[k] = b.steps("struct create s $fields");
        unset[k] = b.steps("new s copy; => copy.f3 x; struct unset s; struct unset copy");
        // A proc's frame goes with its struct and variables.
        ASSERT_EQ(b.t.eval("proc p {fields} {struct create t $fields; => t.f1 z; set a 1; set b 2}"), 0);
        drop[k] = b.steps("p $fields");
    }
    expect_linear(create[0], create[1]);
    expect_linear(unset[0], unset[1]);
    expect_linear(drop[0], drop[1]);
}

}  // namespace
