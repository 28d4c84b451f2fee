// Running out of memory and passing a value's size limit, wherever inside a
// command it happens, fail that command with the system's message and code 1.
#include <gtest/gtest.h>

#include <stdint.h>

#include <new>
#include <stdexcept>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/value_limits.h"
#include "engine/vars/variables.h"
#include "engine/zemlo.h"
#include "incw/heapstr.h"
#include "tests/unit/test_interp.h"

namespace {

// Handlers that fail the ways a real one can.
int throws_bad_alloc(zemloInterp *, int, char **, void *) { throw std::bad_alloc(); }
int throws_too_long(zemloInterp *, int, char **, void *) {
    zemloCheckValueLength(ZEMLO_VALUE_MAX + 1);
    return 0;
}
int loses_text(zemloInterp *, int, char **, void *) {
    heapstr_alloc_failed = HEAPSTR_NO_MEMORY;  // as a heap string that could not grow leaves it
    return 0;
}
int breaks_after_losing(zemloInterp *interp, int argc, char **argv, void *p) {
    loses_text(interp, argc, argv, p);
    return 3;
}
// A plug-in's way: a result longer than any value, through the routine it is handed.
int huge_result(zemloInterp *interp, int, char **, void *) { return zemloSetResult(interp, "x", INT32_MAX); }
int says_why(zemloInterp *interp, int argc, char **argv, void *p) {
    loses_text(interp, argc, argv, p);
    return zemloReportError(interp, "%s: Failed to set 'v' at level %i in %s\r\n", argv[0], 0, "root");
}

class ValueLimits : public QuietInterpTest {
protected:
    void SetUp() override {
        QuietInterpTest::SetUp();
        const struct {
            const char *name;
            zemloCmdFunc fn;
        } commands[] = {{"t_bad_alloc", throws_bad_alloc}, {"t_too_long", throws_too_long},
                        {"t_lost", loses_text},           {"t_break", breaks_after_losing},
                        {"t_huge", huge_result},          {"t_says_why", says_why}};
        for (const auto &c : commands) ASSERT_EQ(zemloRegisterCommand(&interp, c.name, c.fn, nullptr, 0), 0);
    }
    std::string error_code() {
        zemloVar *v = zemloGetVar(&interp, "::errorCode", -1);
        return v && v->val ? v->val : "";
    }
};

}  // namespace

TEST_F(ValueLimits, EveryWayOfRunningOutFailsTheCommand) {
    const struct {
        const char *script;
        const char *message;
        const char *code;
    } cases[] = {
        {"t_bad_alloc", "t_bad_alloc: Memory allocation at level 0 in root\r\n", "5"},
        {"t_lost", "t_lost: Memory allocation at level 0 in root\r\n", "5"},
        {"t_break", "t_break: Memory allocation at level 0 in root\r\n", "5"},
        {"t_too_long", "t_too_long: Result too long at level 0 in root\r\n", "0"},
        {"t_huge", "t_huge: Result too long at level 0 in root\r\n", "0"},
        {"proc p {} {t_lost}; p", "t_lost: Memory allocation at level 1 in p\r\n", "5"},
        // A command that said why it failed keeps its own message.
        {"t_says_why", "t_says_why: Failed to set 'v' at level 0 in root\r\n", "0"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(run("set ::errorCode 0"), 0);
        expect_failure(c.script, 1, c.message);
        EXPECT_EQ(error_code(), c.code) << c.script;
        EXPECT_EQ(heapstr_alloc_failed, 0) << c.script;
    }
}

TEST_F(ValueLimits, AFailureCaughtInsideDoesNotFailTheCommandAround) {
    ASSERT_EQ(run("proc p {} {set r [catch {t_lost}]; catch {t_bad_alloc}; return caught$r}"), 0);
    ASSERT_EQ(run("p"), 0) << message();
    EXPECT_EQ(result(), "caught1");
    EXPECT_EQ(run("catch {t_huge} m"), 0);
}

// Each builder refuses a text past a value's limit before it allocates any of it.
TEST_F(ValueLimits, BuildersRefuseBeforeAllocating) {
    const struct {
        const char *script;
        const char *message;
    } cases[] = {
        {"string repeat x 2147483633", "string: Result too long at level 0 in root\r\n"},
        {"string repeat x 1073741817 -", "string: Result too long at level 0 in root\r\n"},
        {"makestr 2147483647", "makestr: Result too long at level 0 in root\r\n"},
        {"makestr 2147483647 x -var v", "makestr: Result too long at level 0 in root\r\n"},
        {"randomstr 2147483647", "randomstr: Result too long at level 0 in root\r\n"},
        {"randomstr 2147483647 0 -var v", "randomstr: Result too long at level 0 in root\r\n"},
        {"tab 2147483647", "tab: Result too long at level 0 in root\r\n"},
    };
    for (const auto &c : cases) expect_failure(c.script, 1, c.message);
    // Below the limit they build their texts in the result itself.
    expect_all({{"string repeat ab 3 -", "a-a-a"},
                {"string repeat x 4", "xxxx"},
                {"makestr 4 *", "****"},
                {"makestr 3 NUL", ""},
                {"tab 3", "   "},
                {"string length [randomstr 5]", "5"}});
}

TEST_F(ValueLimits, AValueDoesNotGrowPastTheLimit) {
    ASSERT_EQ(run("set v abc"), 0);
    zemloVar *v = zemloGetVar(&interp, "v", -1);
    ASSERT_NE(v, nullptr);
    EXPECT_THROW(zemloGrowValue(v, ZEMLO_VALUE_MAX + 2), std::length_error);
    EXPECT_STREQ(v->val, "abc");
    EXPECT_NO_THROW(zemloCheckValueLength(ZEMLO_VALUE_MAX));
}
