/*
 * Checks an interpreter's variable store by mixing direct C calls with evaluated scripts, then
 * reading back return codes, the result text and fields of the variables themselves. The cases
 * cover scoping and refused writes, aliases whose target disappears, byte lengths after a value is
 * copied or replaced, and startup variables across teardown. No interpreter is shared between
 * tests, so a script sees only what its own test has set up.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/zemlo.h"
#include "registry/registry.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/test_interp.h"

namespace {

using Interp = TestInterp;

TEST(Variables, GlobalNameFromAProcLandsInTheRoot) {
    Interp t;
    zemloCallFrame frame{};
    frame.level = 1;
    frame.parent = t.in.callframe;
    zemloCallFrame *root = t.in.callframe;
    t.in.callframe = &frame;
    EXPECT_EQ(set_var(&t.in, "::g", "1"), 0);
    // Level -1 looks in the current frame and 0 in the root, so the plain name is missed here and
    // found there, while the "::" prefix reaches the root from either.
    EXPECT_EQ(zemloGetVar(&t.in, "g", -1), nullptr);
    EXPECT_NE(zemloGetVar(&t.in, "g", 0), nullptr);
    EXPECT_NE(zemloGetVar(&t.in, "::g", -1), nullptr);
    // frame is declared after t and so is destroyed first; without this, t would be torn down
    // while pointing at a dead frame.
    t.in.callframe = root;
}

TEST(Variables, KindsThatSetVarRefuses) {
    Interp t;
    set_var(&t.in, "d", "x");
    zemloSetVarType(&t.in, "d", ZEMLO_VT_DICTIONARY);
    EXPECT_EQ(set_var(&t.in, "d", "y"), 1);
    EXPECT_STREQ(zemloResultText(&t.in), "");
    ASSERT_EQ(t.eval("set a(1) 1"), 0);
    EXPECT_EQ(set_var(&t.in, "a", "y"), 1);
    // d was only relabelled and still holds plain text, so the label is taken back before t is
    // destroyed.
    zemloSetVarType(&t.in, "d", ZEMLO_VT_AUTO);
}

TEST(Variables, WritesFollowTheAliasChain) {
    Interp t;
    // The chain has two links: ab in a points to bc in b, which points to the root's c, so the 9
    // must travel through both.
    ASSERT_EQ(t.eval("set c 0\nproc b {} {upvar c bc; a}\nproc a {} {upvar bc ab; set ab 9}\nb"), 0);
    ASSERT_EQ(t.eval("set c"), 0);
    EXPECT_EQ(t.result(), "9");
}

TEST(Variables, ConstantsRefuseAndReplace) {
    Interp t;
    EXPECT_EQ(zemloSetConst(&t.in, "k", "1", 1, 0), 0);
    EXPECT_EQ(zemloSetConst(&t.in, "k", "2", 1, 0), 1);
    // The flags 1, 0 refuse an existing constant; 0, 1 replace its value, yet k stays constant and
    // the script's set below still fails.
    EXPECT_EQ(zemloSetConst(&t.in, "k", "3", 0, 1), 0);
    zemloVar *k = zemloGetVar(&t.in, "k", -1);
    ASSERT_NE(k, nullptr);
    EXPECT_STREQ(k->val, "3");
    EXPECT_EQ(k->is_constant, 1);
    EXPECT_EQ(t.eval("set k 4"), 1);
}

// An alias must never reach a variable that is gone: the alias keeps its
// last value and stops being linked.
TEST(AliasSafety, UnsettingTheTargetLeavesTheAliasUsable) {
    Interp t;
    ASSERT_EQ(t.eval("set target 1\nupvar 0 target al\nset al 2"), 0);
    // Success is 1 here, but zemloUnsetArrayVar reports it as 0.
    EXPECT_EQ(zemloUnsetVar(&t.in, "target"), 1);
    zemloVar *al = zemloGetVar(&t.in, "al", -1);
    ASSERT_NE(al, nullptr);
    EXPECT_EQ(al->parent, nullptr);
    ASSERT_EQ(t.eval("set al 3\nset al"), 0);
    EXPECT_EQ(t.result(), "3");
}

TEST(AliasSafety, ArrayTargetGoneTakesItsTableAway) {
    Interp t;
    ASSERT_EQ(t.eval("set arr(1) x\nupvar 0 arr al"), 0);
    zemloVar *al = zemloGetVar(&t.in, "al", -1);
    ASSERT_NE(al, nullptr);
    EXPECT_EQ(al->type, ZEMLO_VT_ARRAY);
    EXPECT_EQ(zemloUnsetArrayVar(&t.in, "arr"), 0);
    EXPECT_EQ(zemloGetVar(&t.in, "arr", -1), nullptr);
    // The alias held the array's own table pointer, so it must be cleared along with the link.
    EXPECT_EQ(al->table, nullptr);
    EXPECT_EQ(al->parent, nullptr);
    EXPECT_NE(t.eval("puts $al(1)"), 0);  // reported, never read through a freed table
}

TEST(AliasSafety, ElementAliasOutlivesItsArray) {
    Interp t;
    ASSERT_EQ(t.eval("set arr(k) v\nupvar 0 arr(k) e"), 0);
    EXPECT_EQ(zemloUnsetArrayVar(&t.in, "arr"), 0);
    ASSERT_EQ(t.eval("set e new\nset e"), 0);
    EXPECT_EQ(t.result(), "new");
}

TEST(AliasSafety, DroppingTheTargetsFrameLeavesTheAliasUsable) {
    Interp t;
    zemloCallFrame *root = t.in.callframe;
    // This frame is on the heap because zemloDropCallFrame disposes of it; the zeroed memory gives
    // it an empty variable list.
    zemloCallFrame *frame = static_cast<zemloCallFrame *>(calloc(1, sizeof(zemloCallFrame)));
    frame->level = 1;
    frame->parent = root;
    t.in.callframe = frame;
    ASSERT_EQ(t.eval("set local(1) x"), 0);
    zemloVar *local = zemloGetVar(&t.in, "local", -1);
    ASSERT_NE(local, nullptr);
    // An alias in the root that links into the newer frame.
    zemloVar *alias = zemloNewVar("al", local->val);
    alias->type = local->type;
    // The table is shared, not copied, so dropping the frame has to clear this pointer as well as
    // the link.
    alias->table = local->table;
    zemloLinkAlias(alias, local);
    // Putting the alias at the head of the root's list lets scripts find it as al once the newer
    // frame is gone.
    alias->next = root->variables;
    root->variables = alias;
    zemloDropCallFrame(&t.in);
    ASSERT_EQ(t.in.callframe, root);
    EXPECT_EQ(alias->parent, nullptr);
    EXPECT_EQ(alias->table, nullptr);
    ASSERT_EQ(t.eval("set al fresh\nset al"), 0);
    EXPECT_EQ(t.result(), "fresh");
}

// A value's byte length counts only bytes its buffer holds, however the value
// was copied between aliases or replaced; the readers of the byte length then
// see the value itself, never bytes past it or left over from an older value.
TEST(ByteLength, FollowsTheValueThroughAliasesAndReplacements) {
    TempDir dir;
    const std::string out = dir.at("out.bin");
    // x holds a 55-byte text written by set, so its byte length is 55.
    const std::string long_x = "set x {}\nset x 0000000000000000000000000000000000000000000000000000001\n";
    // Each script's last command supplies the compared result. For the shortened target "b",
    // wchar_length rounds 1 byte up to 1 unit, where a stale 55 would give 28. The binary value
    // has 4 bytes, though a text scan would stop at its zero after 1.
    struct {
        const char *name;
        std::string script;
        const char *expected;
    } cases[] = {
        {"an upvar alias of UTF-16 text holds all of its bytes",
         "string to_wchar abcdef w\nproc p {} {upvar w; wchar_to_string w}\np", "abcdef"},
        {"wchar_length through that alias", "string to_wchar abcdef w\nproc p {} {upvar w; wchar_length w}\np", "6"},
        {"an alias refreshed from its shortened target",
         long_x + "upvar x y\nset x b\nproc p {} {wchar_length ::y}\np", "1"},
        {"writefile -var through an alias refreshed from its shortened target",
         long_x + "upvar x y\nset x b\nproc p {} {writefile " + out + " ::y -var}\np\nfilesize " + out, "1"},
        {"an alias refreshed from a target that grew again after being emptied",
         long_x + "upvar x y\nset x {}\nproc p {} {set ::y}\np\nset x ccc\nproc q {} {writefile " + out +
             " ::y -var}\nq\nfilesize " + out,
         "3"},
        {"a combined assignment replaces a long text", long_x + "+= x 1\nwritefile " + out + " x -var\nfilesize " + out,
         "1"},
        {"a combined assignment through an alias shortens its target",
         long_x + "proc p {} {upvar x; += x 1}\np\nwritefile " + out + " x -var\nfilesize " + out, "1"},
        {"a binary value keeps its bytes through an alias",
         "binary set v {a\\x00bc}\nproc p {} {upvar v; writefile " + out + " v -var}\np\nfilesize " + out, "4"},
    };
    for (const auto &c : cases) {
        // A fresh interpreter keeps x, y and the procs of one case out of the next. out.bin is
        // shared, so the expected sizes also depend on writefile replacing the old contents.
        Interp t;
        EXPECT_EQ(t.eval(c.script.c_str()), 0) << c.name;
        EXPECT_EQ(t.result(), c.expected) << c.name;
    }
}

// A struct's length sizes its block; its value is only the address text, and
// a reader of the value's bytes reads that text alone.
TEST(ByteLength, StructSizeIsNoByteCountOfItsValue) {
    Interp t;
    ASSERT_EQ(t.eval("struct s {a 400}"), 0);
    zemloVar *s = zemloGetVar(&t.in, "s", -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(zemloValueBytes(s), strlen(s->val));
    ASSERT_EQ(t.eval("wchar_length s"), 0);
    // The address text varies in length, so the expectation is computed: bytes are halved and
    // rounded up, making 9 characters 5 units. Counting the struct's 400 bytes would give 200.
    EXPECT_EQ(t.result(), std::to_string((strlen(s->val) + 1) / 2));
}

TEST(Startup, ArgumentsEnvironmentAndConstants) {
    Interp t;
    char p0[] = "", p1[] = "C:\\prog\\v.exe", p2[] = "/demo";
    char *list[] = {p0, p1, p2};
    zemloSetStartupVars(&t.in, 3, list);
    ASSERT_EQ(t.eval("set argc"), 0);
    // The first list entry is not counted, so three entries give 2, and argv0 and argv(0) both
    // come from the second.
    EXPECT_EQ(t.result(), "2");
    ASSERT_EQ(t.eval("set argv0"), 0);
    EXPECT_EQ(t.result(), "C:\\prog\\v.exe");
    zemloVar *argv = zemloGetVar(&t.in, "argv", -1);
    ASSERT_NE(argv, nullptr);
    char *e0 = nullptr;
    ASSERT_EQ(zemloGetArrayElement(&t.in, "argv", "0", &e0, 0), 1);
    // The array element has its backslashes doubled, while argv0 above keeps them single.
    EXPECT_STREQ(e0, "C:\\\\prog\\\\v.exe");
    EXPECT_EQ(t.eval("set pi 3"), 1);
    // Unlike pi, this startup variable is not constant and accepts a write.
    EXPECT_EQ(t.eval("set autoexec_ran 1"), 0);
}

TEST(Startup, EnvironmentIgnoresCase) {
    // Set before the startup variables are made; it stays in the process environment after the
    // test.
    setenv("ZEMLO_TEST_CASE", "Mixed", 1);
    Interp t;
    zemloSetStartupVars(&t.in, 0, nullptr);
    char *v = nullptr;
    ASSERT_EQ(zemloGetArrayElement(&t.in, "env", "zemlo_test_case", &v, 0), 1);
    EXPECT_STREQ(v, "Mixed");
    ASSERT_EQ(t.eval("set argc"), 0);
    // With no arguments the count stays at 0 instead of dropping to -1.
    EXPECT_EQ(t.result(), "0");
}

TEST(Startup, TeardownAndSetupAgain) {
    zemloInterp in{};
    for (int round = 0; round < 2; round++) {
        zemloInitInterp(&in);
        zemloRegisterCommands(&in, 0);
        zemloSetStartupVars(&in, 0, nullptr);
        // In the second round this shows that the p defined in the first did not survive
        // zemloFreeInterp.
        EXPECT_EQ(zemloGetCommand(&in, "p"), nullptr);
        ASSERT_EQ(zemloEval(&in, "proc p {} {}\nset qbf", 0), 0);
        EXPECT_STREQ(in.result, "The quick brown fox jumps over the lazy dog");
        zemloFreeInterp(&in);
        // Freeing leaves no frame and a zero count, and the next round initialises the same struct
        // again.
        EXPECT_EQ(in.callframe, nullptr);
        EXPECT_EQ(in.count, 0);
    }
}

}  // namespace
