// Array helpers as the engine and plug-ins call them, and the faults they
// must not have: aliases that convert or lose their element, and values
// that enum must not run.
#include <gtest/gtest.h>

#include <string>

#include "engine/vars/array_vars.h"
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

}  // namespace
