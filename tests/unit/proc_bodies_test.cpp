// A proc keeps its body's prepared form from one call to the next: when the
// kept scripts are dropped meanwhile, even while the body runs, the next call
// finds the form again and runs as the first one did.
#include <gtest/gtest.h>

#include <string>

#include "engine/eval/prepared.h"
#include "tests/unit/test_interp.h"

namespace {

// Prepares many large scripts: enough to pass the budget of kept scripts.
const char *const kFill =
    "proc fill {i} {set t \"set z $i ;# [string repeat x 100000]\"; eval $t; eval $t; return $z}";

TEST_F(InterpTest, ABodyRunsAgainAfterTheKeptScriptsWereDropped) {
    ASSERT_EQ(run(kFill), 0);
    ASSERT_EQ(run("proc p {n} {set s 0; foreach k {1 2 3} {set s [expr {$s + $k * $n}]};"
                  " if {== $n 0} {for {set i 0} {< $i 60} {incr i} {fill $i}}; return $s}"),
              0);
    for (int n = 1; n <= 3; n++) {
        ASSERT_EQ(run("p " + std::to_string(n)), 0);
        EXPECT_EQ(result(), std::to_string(6 * n));
    }
    // Dropped between two calls, then while the body runs.
    const uint64_t before = prepared::drops();
    ASSERT_EQ(run("for {set i 0} {< $i 60} {incr i} {fill $i}"), 0);
    EXPECT_GT(prepared::drops(), before);
    ASSERT_EQ(run("p 4"), 0);
    EXPECT_EQ(result(), "24");
    const uint64_t between = prepared::drops();
    ASSERT_EQ(run("p 0"), 0);
    EXPECT_EQ(result(), "0");
    EXPECT_GT(prepared::drops(), between);
    for (int n = 5; n <= 7; n++) {
        ASSERT_EQ(run("p " + std::to_string(n)), 0);
        EXPECT_EQ(result(), std::to_string(6 * n));
    }
    EXPECT_LE(prepared::bytes_held(), prepared::byte_budget());
}

// A proc called again and again holds nothing: its body is kept, or dropped,
// as any other script.
TEST_F(InterpTest, ProcsCalledOftenLeaveTheBudgetOfKeptScripts) {
    ASSERT_EQ(run(kFill), 0);
    for (int i = 0; i < 40; i++) {
        const std::string name = "big" + std::to_string(i);
        ASSERT_EQ(run("proc " + name + " {} {set a 1 ;# " + std::string(100000, 'y') + "\nreturn " +
                      std::to_string(i) + "}"),
                  0);
        for (int k = 0; k < 3; k++) {
            ASSERT_EQ(run(name), 0);
            EXPECT_EQ(result(), std::to_string(i));
        }
    }
    EXPECT_LE(prepared::bytes_held(), prepared::byte_budget());
}

}  // namespace
