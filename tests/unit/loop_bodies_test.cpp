// A loop body whose last command leaves a growing list as its result costs
// the same per pass however long the list grows, in every kind of loop; and a
// loop's scripts, held prepared between passes, survive whatever the passes
// do to the kept scripts and the command table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/eval/prepared.h"
#include "tests/unit/test_interp.h"

namespace {

struct LoopCase {
    const char *name;
    const char *setup;  // run first, not counted: $n is the size
    const char *loop;   // ends with the list in l
};

// Each loop ends its body with lappend (directly or through if); setup makes
// what the loop walks.
const std::vector<LoopCase> kLoops = {
    {"for", "", "for {set i 0} {< $i $n} {incr i} {lappend l $i}"},
    {"for, if", "", "for {set i 0} {< $i $n} {incr i} {if {== [expr {$i % 2}] 0} {lappend l $i} else {lappend l -}}"},
    {"while", "set i 0", "while {< $i $n} {incr i; lappend l $i}"},
    {"do", "set i 0", "do {incr i; lappend l $i} while {< $i $n}"},
    {"foreach", "set items {}; loop i 0 $n {lappend items $i}", "foreach x $items {lappend l $x}"},
    {"foreach pairs", "set items {}; loop i 0 [expr {$n * 2}] {lappend items $i}",
     "foreach {x y} $items {lappend l $x$y}"},
    {"loop", "", "loop $n {lappend l x}"},
    {"loop var", "", "loop i 0 $n {lappend l $i}"},
    {"floop", "", "floop f 0 $n {lappend l $f}"},
    {"dict for", "set d {}; loop i 0 $n {lappend d k$i v$i}", "dict for {k v} $d {lappend l $k}"},
    {"dict map", "set d {}; loop i 0 $n {lappend d k$i v$i}", "set m [dict map {k v} $d {lappend l $k}]"},
    {"stack foreach", "stack create s [expr {$n + 1}]; loop i 0 $n {stack push s $i}",
     "stack foreach s x {lappend l $x}"},
};

class LoopBodies : public InterpTest {
protected:
    // Bytes copied into results by one run of c's loop over n items, inside a
    // proc, with the results set then, copied or shared, in sets; the list it
    // made must have n elements.
    uint64_t bytes(const LoopCase &c, int n) {
        std::string body = std::string("set l {}; ") + c.setup + "\nmeasure {" + c.loop + "}\nllength $l";
        EXPECT_EQ(run(std::string("proc p {n} {") + body + "}"), 0) << c.name;
        measured = 0;
        EXPECT_EQ(run("p " + std::to_string(n)), 0) << c.name;
        EXPECT_EQ(result(), std::to_string(n)) << c.name;
        EXPECT_EQ(run("rename p {}"), 0);
        return measured;
    }
    static uint64_t measured, sets;
    static int measure(zemloInterp *interp, int argc, char **argv, void *) {
        if (argc != 2) return 1;
        const uint64_t before = zemlo_result_bytes, before_sets = zemlo_result_serial;
        int code = zemloEval(interp, argv[1], 0);
        measured = zemlo_result_bytes - before;
        sets = zemlo_result_serial - before_sets;
        return code;
    }
    void SetUp() override {
        InterpTest::SetUp();
        ASSERT_EQ(zemloRegisterCommand(&interp, "measure", measure, nullptr, 0), 0);
    }
};
uint64_t LoopBodies::measured = 0, LoopBodies::sets = 0;

}  // namespace

// Copying the list into the result on every pass costs the square of the
// length: twice the passes would copy four times the bytes. The list's
// result shares it instead: each pass sets a result, and what is copied into
// results grows no faster than the passes.
TEST_F(LoopBodies, ResultCopiesGrowLinearlyInEveryLoop) {
    for (const LoopCase &c : kLoops) {
        const uint64_t small = bytes(c, 1000), small_sets = sets;
        const uint64_t large = bytes(c, 2000), large_sets = sets;
        EXPECT_GE(small_sets, 1000u) << c.name;
        EXPECT_GE(large_sets, 2000u) << c.name;
        EXPECT_LE(large, 5 * small / 2 + 2000) << c.name << ": " << small << " then " << large << " bytes";
    }
}

// A loop whose next step prepares many large scripts drops the kept scripts
// over the budget between its passes: the body it holds stays usable.
TEST_F(InterpTest, AHeldBodyOutlivesTheKeptScriptsBeingDropped) {
    ASSERT_EQ(run("proc fill {i} {"
                  "set t \"set z $i ;# [string repeat x 100000]\"; eval $t; eval $t; return $z}"),
              0);
    ASSERT_EQ(run("proc p {} {set l {}; for {set i 0} {< $i 80} {incr i; fill $i} "
                  "{lappend l [expr {$i * 2}]; set last $i}; list [llength $l] [lindex $l end] $last}"),
              0);
    ASSERT_EQ(run("p"), 0);
    EXPECT_EQ(result(), "80 158 79");
    EXPECT_LE(prepared::bytes_held(), prepared::byte_budget());
}

// The same loop text running inside itself, each run holding it.
TEST_F(InterpTest, ALoopRunsInsideItselfThroughAProc) {
    ASSERT_EQ(run("proc r {n} {set out {}; foreach x {a b} "
                  "{if {> $n 0} {lappend out {*}[r [expr {$n - 1}]]} else {lappend out $x$n}}}"),
              0);
    ASSERT_EQ(run("r 2"), 0);
    EXPECT_EQ(result(), "a0 b0 a0 b0 a0 b0 a0 b0");
}

// Texts met in turn, as a loop meets its body and its condition, are both
// prepared on their second sight even when their hashes share their low bits
// (the place the first sight of a text is first noted in), whichever comes
// first; a text met once is not.
TEST(PreparedTexts, TextsMetInTurnArePreparedWhateverTheirHashes) {
    // Pairs of texts whose hashes agree in their low 12 bits.
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> by_low(4096);
    for (int k = 0; pairs.size() < 3 && k < 1000000; k++) {
        std::string text = "set v" + std::to_string(k) + " $i";
        std::string &other = by_low[std::hash<std::string_view>()(text) % 4096];
        if (!other.empty()) pairs.emplace_back(other, text);
        other = text;
    }
    ASSERT_EQ(pairs.size(), 3u);
    for (const auto &p : pairs) {
        const int32_t a_len = static_cast<int32_t>(p.first.size()), b_len = static_cast<int32_t>(p.second.size());
        bool again = false;
        EXPECT_EQ(prepared::lookup(p.first.c_str(), a_len, &again), nullptr) << p.first;
        EXPECT_TRUE(again);
        EXPECT_EQ(prepared::lookup(p.second.c_str(), b_len, &again), nullptr) << p.second;
        EXPECT_NE(prepared::lookup(p.first.c_str(), a_len), nullptr) << p.first << " after " << p.second;
        EXPECT_NE(prepared::lookup(p.second.c_str(), b_len), nullptr) << p.second << " after " << p.first;
    }
}
