// Array helpers as the engine and plug-ins call them, and the faults they
// must not have: aliases that convert or lose their element, and values
// that enum must not run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/vars/array_vars.h"
#include "engine/vars/kept_forms.h"
#include "engine/zemlo.h"
#include "incw/hash_table.h"
#include "tests/unit/test_interp.h"

namespace {

class ArrayVars : public QuietInterpTest {
protected:
    std::string element(const char *name, const char *sub) {
        char *out = nullptr;
        if (!zemloGetArrayElement(&interp, name, sub, &out, 0)) return "<missing>";
        return out ? out : "<null>";
    }
};

TEST_F(ArrayVars, SetIntFillsFromABaseAndCounts) {
    int count = -1;
    ASSERT_EQ(zemloArraySetInt(&interp, "a", "x {y z} w", &count, 5, 0, 0), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(element("a", "5"), "x");
    EXPECT_EQ(element("a", "6"), "y z");
    EXPECT_EQ(element("a", "7"), "w");
    zemloVar *a = zemloGetVar(&interp, "a", -1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->type, ZEMLO_VT_ARRAY);
    EXPECT_EQ(a->table->size, 100);  // arrays made this way start with 100 buckets
    struct {
        const char *setup, *list;
    } refused[] = {
        {"set plain 1", "x"},  // exists and is not an array
        {"", ""},              // nothing to store
    };
    const char *names[] = {"plain", "empty"};
    for (int i = 0; i < 2; i++) {
        if (*refused[i].setup) {
            ASSERT_EQ(run(refused[i].setup), 0);
        }
        count = -1;
        EXPECT_EQ(zemloArraySetInt(&interp, names[i], refused[i].list, &count, 0, 0, 0), 1) << names[i];
        EXPECT_EQ(count, 0) << names[i];
    }
    ASSERT_EQ(zemloArraySetInt(&interp, "locked", "p q", &count, 0, 1, 1), 0);
    zemloVar *locked = zemloGetVar(&interp, "locked", -1);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->is_constant, 1);
    EXPECT_EQ(locked->ignore_case, 1);
    EXPECT_EQ(zemloArraySetInt(&interp, "locked", "r", &count, 2, 0, 0), 1);
}

// An element write through an alias of a plain variable turns the target
// into the array; an empty value must read back empty, not as "{}".
TEST_F(ArrayVars, AliasConversionKeepsEmptyValuesEmpty) {
    ASSERT_EQ(run("set target 1\n"
                  "proc conv {} { upvar target t; set t(k) {}; set t(j) z; return $t(k) }\n"
                  "set inside <[conv]>"),
              0);
    EXPECT_EQ(result(), "<>");
    EXPECT_EQ(element("target", "k"), "");
    EXPECT_EQ(element("target", "j"), "z");
    ASSERT_EQ(run("set target(k)"), 0);
    EXPECT_EQ(result(), "");
    zemloVar *t = zemloGetVar(&interp, "target", -1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->type, ZEMLO_VT_ARRAY);
    EXPECT_STREQ(t->val, "<array>");
}

// Removing the element or the whole array an alias names leaves the alias
// usable: it never reaches freed memory, and a write lands safely.
TEST_F(ArrayVars, AliasOutlivesItsElement) {
    const char *scripts[] = {
        "set arr(k) v\nproc p {} { upvar arr(k) e; uplevel {unset arr(k)}; set e new; return $e }\np",
        "set arr(k) v\nproc p {} { upvar arr(k) e; uplevel {array unset arr}; set e new; return $e }\np",
        "set arr(k) v\nproc p {} { upvar arr whole; uplevel {array unset arr}; set whole plain; return $whole }\np",
    };
    const char *expected[] = {"new", "new", "plain"};
    for (int i = 0; i < 3; i++) {
        InterpTest::TearDown();
        InterpTest::SetUp();
        EXPECT_EQ(run(scripts[i]), 0) << scripts[i];
        EXPECT_EQ(result(), expected[i]) << scripts[i];
    }
}

// The value after "=" is data: only a bracketed command is run, anything
// else is a number text or a syntax error.
TEST_F(ArrayVars, EnumRunsOnlyBracketedCommands) {
    EXPECT_EQ(run("set hits 0\nenum {a = {incr hits}}"), 1);
    EXPECT_EQ(result(), "enum: Syntax error a = incr hits");
    EXPECT_EQ(run("enum a = clear"), 1);  // a command name is no number either
    EXPECT_EQ(result(), "enum: Syntax error a = clear");
    ASSERT_EQ(run("set hits"), 0);
    EXPECT_EQ(result(), "0");
    ASSERT_EQ(run("enum {b = [incr hits] c}"), 0);
    EXPECT_EQ(result(), "2");
    ASSERT_EQ(run("set r \"$b $c $hits\""), 0);
    EXPECT_EQ(result(), "1 2 1");
    ASSERT_EQ(run("enum d = -4 e"), 0);
    ASSERT_EQ(run("set r \"$d $e\""), 0);
    EXPECT_EQ(result(), "-4 -3");
}

TEST_F(ArrayVars, ElementReadsAndWritesByReference) {
    ASSERT_EQ(zemloSetArrayElementRef(&interp, "$r(a(b))", "nested", 0, 0, 0), 0);
    EXPECT_EQ(element("r", "a(b)"), "nested");
    EXPECT_EQ(zemloSetArrayElementRef(&interp, "r()", "x", 0, 0, 0), 1);
    EXPECT_EQ(zemloSetArrayElement(&interp, "r", "", "x", 0, 0, 0), 1);
    char *out = nullptr;
    EXPECT_EQ(zemloGetArrayElementRef(&interp, "r(A(B))", &out, 1), 1);
    EXPECT_STREQ(out, "nested");
    EXPECT_EQ(zemloGetArrayElementRef(&interp, "r(A(B))", &out, 0), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(zemloFindArrayVarRef(&interp, "$r(x)"), zemloGetVar(&interp, "r", -1));
    EXPECT_EQ(zemloFindArrayVarRef(&interp, "(x)"), nullptr);
    ASSERT_EQ(zemloSetArrayNocase(&interp, "r"), 0);
    EXPECT_EQ(zemloGetArrayElementRef(&interp, "r(A(B))", &out, 0), 1);
    EXPECT_EQ(zemloUnsetArrayVar(&interp, "r"), 0);
    EXPECT_EQ(zemloGetVar(&interp, "r", -1), nullptr);
    EXPECT_EQ(zemloUnsetArrayVar(&interp, "r"), 1);
}

// An element shares its text with the words, variables and results that
// read it: every writer of either side leaves the other holders with what
// they saw, whichever command writes and whichever holder it writes.
TEST_F(ArrayVars, SharedElementsAreCopiedOnWrite) {
    // Long enough to be shared, not copied, into the element.
    const std::string L = "alpha beta gamma delta epsilon zeta eta theta";
    const std::string setup = "set L {" + L + "}; set a(k) $L; set y $a(k); ";
    expect_all({
        {"set a(k) [list 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15]; set x $a(k); set a(k) changed; set x",
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
        {setup + "lappend L iota; list [llength $a(k)] [llength $y]", "8 8"},
        {setup + "append a(k) !; list [string length $y] [string length $a(k)]", "45 46"},
        {setup + "lappend a(k) more; list [llength $y] [llength $a(k)] [llength $L]", "8 9 8"},
        {setup + "replacechar a(k) a _; list [instr $y _] [instr $L _] [instr $a(k) _]", "0 0 1"},
        {"set a(k) {   padded and long enough to be shared   }; set y $a(k); array trim a; list $y $a(k)",
         "{   padded and long enough to be shared   } {padded and long enough to be shared}"},
        {"set a(n) 123456789012345678901234567890123; set y $a(n); incr a(n); set y",
         "123456789012345678901234567890123"},
        {setup + "set b(j) $a(k); set b(j) other; list [llength $a(k)] $b(j)", "8 other"},
        {setup + "proc f {v} {lappend v more; return [llength $v]}; list [f $a(k)] [llength $a(k)]", "9 8"},
        {setup + "upvar 0 a(k) e; set e new; list [llength $y] $a(k)", "8 new"},
        {setup + "unset a(k); llength $y", "8"},
    });
}

// A list held in an element keeps its split between reads, and a write of
// the element drops it: reads after the write see the new elements.
TEST_F(ArrayVars, ElementListsKeepTheirSplitUntilWritten) {
    ASSERT_EQ(run("proc rd {} {global code; lassign $code(0) op x y; return \"$op $x $y\"}"), 0);
    expect_all({
        {"set code(0) [list add r1 7]; rd; rd", "add r1 7"},
        {"set code(0) [list sub r2 9]; rd", "sub r2 9"},
        {"set code(0) {mov r3 {1 2}}; rd; rd; lindex $code(0) 2", "1 2"},
        {"set code(0) {x y}; rd; llength $code(0)", "2"},
        {"set t 0; foreach w $code(0) {append t $w}; set t", "0xy"},
    });
    zemloVar *code = zemloGetVar(&interp, "code", -1);
    ASSERT_NE(code, nullptr);
    char *text = nullptr;
    ASSERT_EQ(zemloGetArrayElement(&interp, "code", "0", &text, 0), 1);
    zemloValue *b = zemloElementBlock(code, text);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->kept, nullptr);  // what lassign split is kept with the element
    ASSERT_EQ(run("set code(0) {q r s}"), 0);
    ASSERT_EQ(zemloGetArrayElement(&interp, "code", "0", &text, 0), 1);
    b = zemloElementBlock(code, text);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kept, nullptr);
    // The element holds its text from command to command: its first split is kept.
    ASSERT_EQ(run("rd"), 0);
    EXPECT_EQ(result(), "q r s");
    EXPECT_NE(b->kept, nullptr);
}

// Elements that a library may write in place hold blocks of their own and
// keep no forms, and no read shares them from then on: an array handed to a
// library, and one a library's code read an element of.
TEST_F(ArrayVars, ElementsALibraryMayWriteAreTheirOwn) {
    const std::vector<std::function<void(zemloVar *)>> ways = {
        [](zemloVar *a) { zemloVarHandedOut(a); },
        [this](zemloVar *) {
            ZemloRawWrites raw;
            char *text = nullptr;
            EXPECT_EQ(zemloGetArrayElement(&interp, "a", "n", &text, 0), 1);
        },
    };
    for (size_t w = 0; w < ways.size(); w++) {
        ASSERT_EQ(run("catch {unset a}; set a(k) [list one two three four five six seven eight nine]\n"
                      "set x $a(k); lassign $a(k) p; lassign $a(k) p; set a(n) 5"),
                  0);
        zemloVar *a = zemloGetVar(&interp, "a", -1);
        ASSERT_NE(a, nullptr);
        ways[w](a);
        for (const char *sub : {"k", "n"}) {
            char *text = nullptr;
            ASSERT_EQ(zemloGetArrayElement(&interp, "a", sub, &text, 0), 1);
            EXPECT_EQ(zemloElementBlock(a, text), nullptr) << w << sub;
            const zemloValue *b = reinterpret_cast<const zemloValue *>(text) - 1;
            EXPECT_EQ(b->refs, 1u) << w << sub;
            EXPECT_EQ(b->kept, nullptr) << w << sub;
        }
        ASSERT_EQ(run("set y $a(k); lindex $x 8"), 0);
        EXPECT_EQ(result(), "nine");
    }
}

// An edit in place of an element held by none else (replacechar, array
// trim) keeps its storage, as it keeps a variable's: a library holding the
// text sees the edit. A shared one is edited in a copy, its other holders
// keeping what they saw.
TEST_F(ArrayVars, ElementEditsInPlaceKeepTheirStorage) {
    const struct {
        const char *value, *edit, *edited;
    } cases[] = {
        {"a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u.v.w.x.y.z.a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u",
         "replacechar a(k) . {}", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstu"},
        {"x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z "
         "x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z x y z",
         "replacechar a(k) {xy } {} -mask", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
        {"a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u.v.w.x.y.z.a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u.v.w.x.y.z.",
         "replacechar a(k) {abcdefghijklmnopqrstuvwxy.} {} -mask", "zz"},
        {"spaced out and long enough to be shared", "replacechar a(k) { } _", "spaced_out_and_long_enough_to_be_shared"},
        {"short", "replacechar a(k) s S", "Short"},
        {"                                                                     trimmed a lot                 ",
         "array trim a", "trimmed a lot"},
        {"   one two three four five six seven   ", "array trim a", "one two three four five six seven"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(run(std::string("catch {unset a}; set a(k) {") + c.value + "}; llength $a(k); llength $a(k)"), 0);
        char *held = nullptr;
        ASSERT_EQ(zemloGetArrayElement(&interp, "a", "k", &held, 0), 1);
        ASSERT_EQ(run(c.edit), 0) << c.edit;
        char *now = nullptr;
        ASSERT_EQ(zemloGetArrayElement(&interp, "a", "k", &now, 0), 1);
        EXPECT_EQ(now, held) << c.edit;  // else held may be freed: not read
        EXPECT_STREQ(now, c.edited) << c.edit;
        // What was kept of the old text went with it.
        const std::string reads = "list [llength $%s] [string length $%s] [lindex $%s 1] [lindex $%s end]";
        const auto read = [&](const char *name) {
            std::string script = reads;
            for (size_t at; (at = script.find("%s")) != std::string::npos;) script.replace(at, 2, name);
            EXPECT_EQ(run(script), 0) << script;
            return result();
        };
        ASSERT_EQ(run(std::string("set z {") + c.edited + "}"), 0);
        EXPECT_EQ(read("a(k)"), read("z")) << c.edit;
        ASSERT_EQ(run(std::string("set a(k) {") + c.value + "}; set y $a(k); " + c.edit), 0);
        EXPECT_EQ(element("a", "k"), c.edited) << c.edit;
        ASSERT_EQ(run("set y"), 0);
        EXPECT_EQ(result(), c.value) << c.edit;
    }
}

// Element values shared or copied list in the same order: the listing
// order depends on the keys and their writes alone.
TEST_F(ArrayVars, SharingKeepsTheListingOrder) {
    ASSERT_EQ(run("set L [list a b c d e f g h i j k l m n o p q r s t u v w x y z]\n"
                  "for {set i 0} {< $i 300} {incr i} {set s(k$i) $L; set c(k$i) [string range $L 0 end]}\n"
                  "string equal [array names s] [array names c]"),
              0);
    EXPECT_EQ(result(), "1");
}

}  // namespace
