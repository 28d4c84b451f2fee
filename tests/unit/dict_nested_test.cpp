// Nested values edited and read through the kept levels of a dictionary's
// entry give what splitting and rewriting the entry's text gives.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "commands/dicts.h"
#include "engine/vars/dict_nested.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"
#include "tests/unit/test_interp.h"

namespace {

class NestedDictTest : public QuietInterpTest {
protected:
    std::string entry(const char *key) {
        zemloVar *d = zemloGetVar(&interp, "d", -1);
        char *v = nullptr;
        return d && d->table && d->table->get(key, &v) && v ? std::string(v) : std::string();
    }

    // Runs `dict set d top PATH... VALUE`, the words given through variables.
    void set_path(const std::vector<std::string> &path, const std::string &value) {
        std::string script = "dict set d top";
        for (size_t i = 0; i < path.size(); i++) {
            const std::string name = "k" + std::to_string(i);
            ASSERT_EQ(set_var(&interp, name.c_str(), path[i].c_str()), 0);
            script += " $" + name;
        }
        ASSERT_EQ(set_var(&interp, "v", value.c_str()), 0);
        script += " $v";
        // What splitting and rewriting the entry's text makes of it.
        std::vector<char *> keys;
        for (const std::string &k : path) keys.push_back(const_cast<char *>(k.c_str()));
        char *want = zemloListSetPath(entry("top").c_str(), keys.data(), static_cast<int>(keys.size()), value.c_str(), 1);
        ASSERT_NE(want, nullptr);
        const std::string expected = want;
        free(want);
        ASSERT_EQ(run(script), 0) << script;
        EXPECT_EQ(result(), "top " + dicttext::elem(expected)) << script;
        EXPECT_EQ(entry("top"), expected) << script << " = " << value;
    }

    // `dict get $d top PATH...` answers as a get from the same text does when
    // no variable keeps it (a blank in front makes it another text).
    void expect_get(const std::vector<std::string> &path) {
        ASSERT_EQ(set_var(&interp, "t", (" " + dicttext::table_text(*zemloGetVar(&interp, "d", -1)->table)).c_str()), 0);
        std::string words;
        for (size_t i = 0; i < path.size(); i++) {
            const std::string name = "p" + std::to_string(i);
            ASSERT_EQ(set_var(&interp, name.c_str(), path[i].c_str()), 0);
            words += " $" + name;
        }
        const int kept_code = run("dict get $d top" + words);
        const std::string kept = result();
        const int split_code = run("dict get $t top" + words);
        EXPECT_EQ(kept_code, split_code) << words;
        EXPECT_EQ(kept, result()) << words;
    }
};

}  // namespace

TEST_F(NestedDictTest, SetsAndGetsThroughKeptLevelsMatchSplittingTheText) {
    typedef std::vector<std::string> Path;
    struct Step {
        Path path;
        const char *value;
    };
    const Step steps[] = {
        {{"a", "b", "c"}, "1"},  // a new entry: the general path
        {{"a", "b", "c"}, "2"},
        {{"a", "b", "d"}, "x y"},
        {{"a", "e"}, ""},
        {{"a", "b", "c"}, "{"},  // cannot be read back: the levels go
        {{"a", "b", "c"}, "3"},
        {{"a", "f", "g", "h"}, "q}r"},
        {{"a", "f", "g", "h"}, "{in {braces}} ok"},
        {{"a", "b", "c"}, "[br]"},  // a bracketed section in the text from now on
        {{"a", "b", "c"}, "4"},
        {{"a", "b"}, "odd count three"},
        {{"a", "b", "c"}, "5"},
        {{"a", "b"}, "c 1"},
        {{"a", "q"}, "x 1 x 2"},  // the first of two equal keys
        {{"a", "q", "x"}, "9"},
        {{"a", "b", "c"}, "tab\there"},
        {{"a", "b", "c"}, "quote\"d back\\slash"},
        {{"a", "b", "c"}, "line\nend"},
        {{"a", "b", "c"}, "6"},
        {{"a", "b", "c", "deeper"}, "7"},  // into a plain value
        {{"a", "{x y}", "z"}, "8"},
    };
    const Path probes[] = {{"a", "b", "c"}, {"a", "b", "d"}, {"a", "e"},       {"a", "f", "g", "h"},
                           {"a", "nope"},   {"a", "b", "nope"}, {"a", "q", "x"}, {"a", "b", "c", "deeper"},
                           {"a", "{x y}"},  {"a", "b", "c", "d", "e"}};
    for (const Step &s : steps) {
        set_path(s.path, s.value);
        for (const Path &p : probes) expect_get(p);
        // A change of another entry leaves these levels to be split again.
        ASSERT_EQ(run("dict set d other [string length [dict get $d top]]"), 0);
    }
}

TEST_F(NestedDictTest, ALevelWithManyKeysFindsEachFirstKey) {
    for (int round = 0; round < 3; round++)
        for (int i = 0; i < 60; i += round + 1) {
            set_path({"m", "k" + std::to_string(i)}, std::to_string(i * round));
            if (i % 7 == 0) expect_get({"m", "k" + std::to_string(i)});
        }
    EXPECT_GT(zemloDictNestedHeld(), 0u);  // kept, not split each time
    set_path({"m", "k3", "inner"}, "deep");
    expect_get({"m", "k3", "inner"});
    expect_get({"m", "k61"});
}

TEST_F(NestedDictTest, KeyPathsDeeperThanTheKeptLevelsGiveTheSame) {
    std::vector<std::string> path;
    for (int i = 0; i < 70; i++) path.push_back("d" + std::to_string(i % 3));
    for (const char *value : {"1", "2 3", "4"}) {
        set_path(path, value);
        expect_get(path);
        expect_get(std::vector<std::string>(path.begin(), path.begin() + 65));
        set_path(std::vector<std::string>(path.begin(), path.begin() + 10), "cut");
        set_path(path, value);
    }
}

TEST_F(NestedDictTest, AnEntryWrittenAnotherWayIsRewrittenAsTheSplitWouldBe) {
    // Texts a nested set reads as elements and writes again in its own way.
    const char *texts[] = {"a  {b   c}   q {r s}", "a \"x y\" b {}", "a {{n} {m}} b {1 {2 3}}", "", "a 1 b 2\n"};
    for (const char *text : texts) {
        ASSERT_EQ(set_var(&interp, "v", text), 0);
        ASSERT_EQ(run("dict set d top $v"), 0);
        set_path({"a", "z"}, "1");
        expect_get({"a", "z"});
        expect_get({"b"});
        set_path({"b", "1"}, "two");
        expect_get({"b", "1"});
    }
}

TEST_F(NestedDictTest, KeptLevelsStayWithinTheirBudget) {
    // Levels kept for tables of earlier tests in this process are let go
    // when their places go to this test's dictionaries: all places first.
    set_path({"small", "k0"}, "0");
    for (const char *other : {"e1", "e2", "e3"})
        ASSERT_EQ(run(std::string("dict set ") + other + " top a 1; dict get $" + other + " top a"), 0);
    const size_t before = zemloDictNestedHeld();
    const size_t budget = before + 2000;
    const size_t old = zemloDictNestedBudget(budget);
    // Levels that fit are kept.
    for (int i = 0; i < 5; i++) set_path({"small", "k" + std::to_string(i)}, std::to_string(i));
    EXPECT_GT(zemloDictNestedHeld(), before);
    // Grown past what fits, the entry is split each time instead, with the
    // same answers.
    for (int i = 0; i < 40; i++) {
        set_path({"big", "k" + std::to_string(i)}, std::string(60, 'x') + std::to_string(i));
        EXPECT_LE(zemloDictNestedHeld(), budget) << i;
        expect_get({"big", "k" + std::to_string(i / 2)});
        expect_get({"small", "k3"});
    }
    zemloDictNestedBudget(old);
}

TEST_F(NestedDictTest, NoLevelsAreKeptForADictionaryALibraryHolds) {
    set_path({"a", "b"}, "1");
    zemloVar *d = zemloGetVar(&interp, "d", -1);
    ASSERT_TRUE(d);
    zemloVarHandedOut(d);
    const size_t held = zemloDictNestedHeld();
    for (const char *value : {"2", "33", "4"}) {
        set_path({"a", "b"}, value);
        expect_get({"a", "b"});
        ASSERT_EQ(run("dict lappend d list x"), 0);
    }
    EXPECT_LE(zemloDictNestedHeld(), held);
    EXPECT_EQ(entry("list"), "x x x");
}

TEST_F(NestedDictTest, AValueWrittenOverOneAsLongLeavesEveryOtherHolderItsText) {
    // Each value is written as long as the one before it ("{}" as "ab", "{a b}"
    // as "abcde"), so the entry's text is edited in place; what variables,
    // words and earlier results took from the entry keeps its text.
    set_path({"a", "b", "c"}, "10");
    set_path({"a", "b", "d"}, "ab");
    set_path({"a", "b", "e"}, "abcde");
    set_path({"a", "f"}, "7");
    struct Step {
        std::vector<std::string> path;
        const char *value;
    };
    const Step steps[] = {
        {{"a", "b", "c"}, "11"}, {{"a", "b", "d"}, ""},      {{"a", "b", "d"}, "cd"}, {{"a", "b", "e"}, "a b"},
        {{"a", "b", "e"}, "vwxyz"}, {{"a", "f"}, "8"},       {{"a", "b", "c"}, "12"}, {{"a", "b", "c"}, "1 2"},
        {{"a", "b", "c"}, "13"},    {{"a", "b", "d"}, "{}"}, {{"a", "b", "d"}, "ef"},
    };
    const char *holders[] = {"[dict get $d top]", "[dict get $d top a]", "[dict get $d top a b]", "$d",
                             "[dict set d other 1]"};
    for (const Step &s : steps) {
        std::vector<std::string> before;
        for (size_t i = 0; i < sizeof holders / sizeof *holders; i++) {
            ASSERT_EQ(run("set h" + std::to_string(i) + " " + holders[i]), 0) << holders[i];
            before.push_back(result());
        }
        // A result left by the write itself, read only after the next one.
        ASSERT_EQ(run("set r0 [dict set d top a b c 99]; set r1 [dict set d top a b c 98]; list"), 0);
        set_path(s.path, s.value);
        for (size_t i = 0; i < before.size(); i++) {
            ASSERT_EQ(run("set h" + std::to_string(i)), 0);
            EXPECT_EQ(result(), before[i]) << holders[i] << " after " << s.value;
        }
        ASSERT_EQ(run("set r0"), 0);
        EXPECT_NE(result().find("c 99"), std::string::npos) << result();
        ASSERT_EQ(run("set r1"), 0);
        EXPECT_NE(result().find("c 98"), std::string::npos) << result();
        expect_get(s.path);
        expect_get({"a", "b"});
    }
}
