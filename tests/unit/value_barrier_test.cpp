// A form kept beside a variable's text never outlives the text: every way a
// script, the memory guard or a plug-in changes a value drops the forms kept
// for it, and reading it does not.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "engine/vars/kept_forms.h"
#include "tests/unit/test_interp.h"

namespace {

// A form only these tests make: the value's byte count when it was kept.
const int kLength = 1000;

zemloVar *named(zemloInterp *interp, int argc, char **argv) {
    if (argc != 2) return nullptr;
    // Looked up as every reader looks it up (an alias read from another level
    // is brought up to date first).
    return zemloGetVar(interp, argv[1], -1);
}

// keep NAME: keeps a form for the variable's value now.
int keep_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    zemloVar *v = named(interp, argc, argv);
    zemloKept *k = v ? zemloKeptMake(v, kLength) : nullptr;
    if (k) k->u.bytes = zemloValueBytes(v);
    zemloSetResult(interp, k ? "1" : "0", 0);
    return 0;
}

// kept NAME: "1" while the form is still valid, "0" once it is gone, "stale"
// when it is still given out but no longer fits the value.
int kept_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    zemloVar *v = named(interp, argc, argv);
    zemloKept *k = v ? zemloKeptFind(v, kLength) : nullptr;
    const char *answer = !k ? "0" : k->u.bytes == zemloValueBytes(v) ? "1" : "stale";
    zemloSetResult(interp, answer, 0);
    return 0;
}

struct Case {
    const char *script;
    const char *want;
};

// Runs each script in an interpreter of its own, with `keep` and `kept`; each
// keeps a form, changes (or only reads) the value and ends with `kept NAME`.
void expect_kept(const std::vector<Case> &cases, const char *prelude = "") {
    const int16_t verbose = opt_verbose;
    opt_verbose = 0;
    for (const Case &c : cases) {
        TestInterp t;
        zemloRegisterCommand(&t.in, "keep", keep_cmd, nullptr, 0);
        zemloRegisterCommand(&t.in, "kept", kept_cmd, nullptr, 0);
        ASSERT_EQ(t.eval(prelude), 0) << prelude;
        EXPECT_EQ(t.eval(c.script), 0) << c.script;
        EXPECT_EQ(t.result(), c.want) << c.script;
        t.eval("lib zemlo_cplug -unload -nocomplain");
    }
    opt_verbose = verbose;
}

}  // namespace

TEST(ValueBarrier, EveryWriterDropsTheFormsOfTheOldText) {
    expect_kept({
        {"set x abc; keep x; set x def; kept x", "0"},
        {"set x abc; keep x; set x abc; kept x", "0"},
        {"set x abc; keep x; append x d; kept x", "0"},
        // The block grown last takes the next append in place.
        {"set x abc; append x d; keep x; append x e; kept x", "0"},
        {"proc p {} {set x abc; append x d; keep x; append x e; kept x}; p", "0"},
        {"set l {a b}; keep l; lappend l c; kept l", "0"},
        {"set l {a b}; lappend l c; keep l; lappend l d; kept l", "0"},
        {"set v ..........; keep v; setl v ab; kept v", "0"},
        {"set v ..........; keep v; setr v ab; kept v", "0"},
        {"set v ..........; keep v; mid v XY 4; kept v", "0"},
        {"set v abc; keep v; binary set v 41; kept v", "0"},
        {"set v abc; keep v; string toupper v -var; kept v", "0"},
        {"set v xxabxx; keep v; string trim v x -var; kept v", "0"},
        {"set v { ab }; keep v; trim v -var; kept v", "0"},
        {"set t {f(1,2)}; keep t; content t ( ) -var t; kept t", "0"},
        {"set m abcdef; keep m; makestr 2 z m; kept m", "0"},
        {"set s abc; set w x; keep w; string to_wchar s w; kept w", "0"},
        {"set i 5; keep i; incr i; kept i", "0"},
        {"set i 5; keep i; += i 2; kept i", "0"},
        {"set l {a b c}; keep l; lset l 1 X; kept l", "0"},
        {"const K 1; keep K; const K 2 -nocomplain; kept K", "0"},
        {"set x abc; keep x; unset x; set x abc; kept x", "0"},
        {"set x abc; keep x; array set x {k 1}; kept x", "0"},
        {"dict set d a 1; keep d; dict set d b 2; kept d", "0"},
        {"dict set d a 1; dict set d b 2; keep d; dict unset d a; kept d", "0"},
        {"dict set d a 1; keep d; dict lappend d a 2; kept d", "0"},
        {"array set a {k 1}; keep a; set a(k) 2; kept a", "0"},
    });
}

TEST(ValueBarrier, RawMemoryWritesDropTheForms) {
    expect_kept({
        // setb in variable mode writes the number into the value's bytes.
        {"set v 1094795585; keep v; setb p v; kept v", "0"},
        {"set v 1094795585; setb p v; keep v; setb p \"0x42\" 1; kept v", "0"},
        {"set v abcdef; keep v; memset v q 2; kept v", "0"},
        {"set v abcdef; set a [addressofb v]; keep v; memset $a q 2; kept v", "0"},
    });
}

TEST(ValueBarrier, AliasesDropTheFormsOfEveryRecordTheyChange) {
    expect_kept({
        // Written through the alias, read through the target, and the reverse.
        {"set x abc; keep x; proc p {} {upvar x y; set y new}; p; kept x", "0"},
        {"set x abc; proc p {} {upvar x y; keep y; set ::x new; set y [set ::x]; kept y}; p", "0"},
        {"set x abc; proc p {} {upvar x y; keep y; append y d; kept y}; p", "0"},
        {"set g 1; keep g; proc q {} {global g; set g 2}; q; kept g", "0"},
        {"set g 1; proc q {} {global g; keep g; incr g; kept g}; q", "0"},
        {"set g 1; keep g; proc q {} {global g; lappend g 2}; q; kept g", "0"},
        // An alias read from another level takes its target's value then.
        {"set x abc; upvar 0 x y; keep y; proc p {} {set ::x new; kept ::y}; p", "0"},
        // An alias of an array element changes the element and its array.
        {"array set a {k 1}; proc s {} {upvar a(k) e; keep e; set e 5; kept e}; s", "0"},
        {"array set a {k 1}; keep a; proc s {} {upvar a(k) e; set e 5}; s; kept a", "0"},
        {"array set a {k 1}; keep a; proc s {} {upvar a(k) e; append e 5}; s; kept a", "0"},
    });
}

TEST(ValueBarrier, ReadingKeepsTheForms) {
    expect_kept({
        {"set x abc; keep x; string length $x; llength $x; set y $x; string equal x abc -var; kept x", "1"},
        {"set x {a b}; keep x; proc p {v} {llength $v}; p $x; foreach e $x {}; kept x", "1"},
        // At its own level an alias shows its own copy, which nothing changed.
        {"set x abc; upvar 0 x y; keep y; set x new; kept y", "1"},
        {"set x abc; keep x; set y 1; incr y; unset y; kept x", "1"},
    });
}

TEST(ValueBarrier, APlugInsCallDropsTheFormsMadeBefore) {
    // The plug-in writes the record itself: a new block, or bytes in place.
    expect_kept({{"set x abc; keep x; cp_replace x def; kept x", "0"},
                 {"set x abc; keep x; cp_poke x 0 Z; kept x", "0"},
                 {"set x abc; proc p {} {upvar x y; keep y; cp_poke y 1 Q; kept y}; p", "0"}},
                "lib zemlo_cplug");
}

TEST(KeptValueForms, NoneIsMadeWhileRawWritesRunNorForARecordALibraryHolds) {
    TestInterp t;
    ASSERT_EQ(t.eval("set x abc"), 0);
    zemloVar *v = zemloGetVar(&t.in, "x", -1);
    ASSERT_NE(zemloKeptMake(v, kLength), nullptr);
    zemloRawWritesBegin();
    EXPECT_EQ(zemloKeptMake(v, kLength), nullptr);
    zemloRawWritesEnd();
    ASSERT_NE(zemloKeptMake(v, kLength), nullptr);
    EXPECT_NE(zemloKeptFind(v, kLength), nullptr);
    // A library handed the record may write its text at any time: its forms
    // go, and none is kept for it from then on.
    zemloVarHandedOut(v);
    EXPECT_EQ(zemloKeptFind(v, kLength), nullptr);
    EXPECT_EQ(zemloKeptMake(v, kLength), nullptr);
    ASSERT_EQ(t.eval("set x abcd; set x"), 0);
    EXPECT_STREQ(zemloResultText(&t.in), "abcd");
    EXPECT_EQ(zemloKeptMake(v, kLength), nullptr);
}

TEST(KeptValueForms, EachKindIsKeptOnceBesideTheOthers) {
    TestInterp t;
    ASSERT_EQ(t.eval("set x abc"), 0);
    zemloVar *v = zemloGetVar(&t.in, "x", -1);
    zemloKept *a = zemloKeptMake(v, kLength);
    zemloKept *b = zemloKeptMake(v, kLength + 1);
    ASSERT_TRUE(a && b);
    a->u.bytes = 7;
    EXPECT_EQ(zemloKeptFind(v, kLength), a);
    EXPECT_EQ(zemloKeptFind(v, kLength + 1), b);
    zemloKept *again = zemloKeptMake(v, kLength);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->u.bytes, 0u) << "a new form replaces the old one of its kind";
    EXPECT_EQ(zemloKeptFind(v, kLength), again);
    EXPECT_EQ(zemloKeptFind(v, kLength + 1), b);
    // A record freed and made again (spare records are reused) keeps nothing
    // and has a text serial it never had.
    const uint64_t serial = v->text_serial;
    ASSERT_EQ(t.eval("unset x; set x abc"), 0);
    v = zemloGetVar(&t.in, "x", -1);
    EXPECT_EQ(zemloKeptFind(v, kLength), nullptr);
    EXPECT_EQ(zemloKeptFind(v, kLength + 1), nullptr);
    EXPECT_GT(v->text_serial, serial);
}

// In the verifying builds, a value changed without the barrier is caught at
// the next use of a form kept for it, and at the next lookup by name.
TEST(KeptValueFormsDeathTest, AWriterWithoutTheBarrierIsCaught) {
    if (!zemlo_kept_verifying) GTEST_SKIP() << "only the verifying builds check each use";
    EXPECT_DEATH(
        {
            TestInterp t;
            t.eval("set victim abc");
            zemloVar *v = zemloGetVar(&t.in, "victim", -1);
            zemloKeptMake(v, kLength);
            v->val[0] = 'X';
            zemloKeptFind(v, kLength);
        },
        "kept form 1000 of the value 'Xbc' is stale");
    EXPECT_DEATH(
        {
            TestInterp t;
            t.eval("set victim abc; set victim");
            zemloVar *v = zemloGetVar(&t.in, "victim", -1);
            v->val[1] = 'X';
            t.eval("set victim");
        },
        "of the value 'aXc' is stale");
}
