// option and autoexec: each option's setting, its one saved level, the links
// between options, and the unknown-option error.
#include <gtest/gtest.h>

#include <string>

#include "engine/zemlo.h"
#include "tests/unit/test_interp.h"

namespace {

// The field order matters: kDefaults and the case tables fill this by position, so {1, 0, 1, 0, 1,
// 0, 0, 0} differs from the defaults in flow_uses_eval alone.
struct OptionValues {
    int16_t autoexec, verbose, escape, flow_uses_eval, preprocessor;
    int32_t console_echo, stacktrace, breakpoint;
};

OptionValues current() {
    return {opt_autoexec, opt_verbose, opt_escape, opt_flow_uses_eval, opt_preprocessor,
            opt_console_echo, opt_stacktrace, opt_breakpoint};
}

// Assigns the globals directly instead of running `option`, so no link between options can change
// a second one on the way.
void restore(const OptionValues &v) {
    opt_autoexec = v.autoexec;
    opt_verbose = v.verbose;
    opt_escape = v.escape;
    opt_flow_uses_eval = v.flow_uses_eval;
    opt_preprocessor = v.preprocessor;
    opt_console_echo = v.console_echo;
    opt_stacktrace = v.stacktrace;
    opt_breakpoint = v.breakpoint;
}

// Every case starts from the defaults, with messages kept quiet.
const OptionValues kDefaults = {1, 0, 1, 1, 1, 0, 0, 0};

// The options are globals that outlive the interpreter of one test, so their values are taken
// after the base set-up and put back before the base tear-down.
class OptionCommands : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        saved = current();
        restore(kDefaults);
    }
    void TearDown() override {
        restore(saved);
        InterpTest::TearDown();
    }
    OptionValues saved{};
};

TEST_F(OptionCommands, SettingsAndTheirLinks) {
    struct Case {
        const char *script;
        const char *result;  // of the last command
        OptionValues after;
    };
    // The rows pin the links. Turning escape off also clears autoexec, and turning escape on again
    // does not bring it back. Breakpoint on sets the console echo and the stack trace too, and
    // both stay on after breakpoint off. `option echo` still reads OFF there, because opt_verbose
    // is 0. `option expression` reads as the reverse of opt_flow_uses_eval. Only the first word
    // after the name counts in `on off`, and an unknown word changes nothing.
    const Case cases[] = {
        {"option expression", "OFF", kDefaults},
        {"option expression on; option EXPRESSION", "ON", {1, 0, 1, 0, 1, 0, 0, 0}},
        {"option escape off; option escape on", "", {0, 0, 1, 1, 1, 0, 0, 0}},
        {"option escape off; option autoexec on; option escape", "OFF", {1, 0, 0, 1, 1, 0, 0, 0}},
        {"option autoexec on off; option autoexec", "ON", kDefaults},
        {"option autoexec OFF", "", {0, 0, 1, 1, 1, 0, 0, 0}},
        {"option breakpoint on; option echo", "OFF", {1, 0, 1, 1, 1, 1, 1, 1}},
        {"option echo on; option echo", "ON", {1, 1, 1, 1, 1, 1, 0, 0}},
        {"option echo on; option echo off", "", kDefaults},
        {"option stacktrace on; option stacktrace", "ON", {1, 0, 1, 1, 1, 0, 1, 0}},
        {"option preprocessor reset off", "", {1, 0, 1, 1, 0, 0, 0, 0}},
        {"option echo reset on", "", kDefaults},
        {"option stacktrace reset on", "", kDefaults},
        {"option autoexec nonsense words", "", kDefaults},
        {"option breakpoint reset; option breakpoint off", "", {1, 0, 1, 1, 1, 1, 1, 0}},
    };
    for (const Case &c : cases) {
        // The scripts share one interpreter and one set of globals, so without this a row would
        // start from what the row before it left.
        restore(kDefaults);
        EXPECT_EQ(run(c.script), 0) << c.script;
        EXPECT_EQ(result(), c.result) << c.script;
        OptionValues v = current();
        const OptionValues &e = c.after;
        EXPECT_EQ(v.autoexec, e.autoexec) << c.script;
        EXPECT_EQ(v.verbose, e.verbose) << c.script;
        EXPECT_EQ(v.escape, e.escape) << c.script;
        EXPECT_EQ(v.flow_uses_eval, e.flow_uses_eval) << c.script;
        EXPECT_EQ(v.preprocessor, e.preprocessor) << c.script;
        EXPECT_EQ(v.console_echo, e.console_echo) << c.script;
        EXPECT_EQ(v.stacktrace, e.stacktrace) << c.script;
        EXPECT_EQ(v.breakpoint, e.breakpoint) << c.script;
    }
}

TEST_F(OptionCommands, PushAndPopKeepOneLevel) {
    ASSERT_EQ(run("option autoexec on; option autoexec push off"), 0);
    EXPECT_EQ(opt_autoexec, 0);
    ASSERT_EQ(run("option autoexec pop"), 0);
    EXPECT_EQ(opt_autoexec, 1);
    ASSERT_EQ(run("option autoexec off; option autoexec pop"), 0);
    EXPECT_EQ(opt_autoexec, 1) << "a second pop gives the same value again";

    // The first push saves 0 and sets 1, the second saves 1 and sets 0, so the pop gives 1; a real
    // stack would give 1 and then 0.
    ASSERT_EQ(run("option stacktrace push on; option stacktrace push off; option stacktrace pop"), 0);
    EXPECT_EQ(opt_stacktrace, 1) << "the second push replaced the first";

    // Plain `option echo off` clears opt_verbose as well, so a 1 here after the pop shows that the
    // pop writes the console echo without that link.
    opt_verbose = 1;
    ASSERT_EQ(run("option echo push on; option echo pop"), 0);
    EXPECT_EQ(opt_console_echo, 0);
    EXPECT_EQ(opt_verbose, 1) << "echo saves only the console echo";
    opt_verbose = 0;
    ASSERT_EQ(run("option expression push on; option expression pop"), 0);
    EXPECT_EQ(opt_flow_uses_eval, 1);
}

TEST_F(OptionCommands, UnknownOptionIsTheOnlyError) {
    for (const char *script : {"option verbose", "option verbose on", "option {}"}) {
        EXPECT_EQ(run(script), 1) << script;
        // Cuts off the seven characters of "option " and then anything after the next blank, so
        // "option verbose on" leaves "verbose".
        std::string name = std::string(script).substr(7);
        if (name.find(' ') != std::string::npos) name.resize(name.find(' '));
        if (name == "{}") name.clear();
        EXPECT_EQ(result(), "option: Unknown option '" + name + "'\r\n") << script;
    }
}

// Two words print the state just as no word does, and set nothing: the second line printed is OFF
// because of the command before it.
TEST_F(OptionCommands, AutoexecShortForm) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("autoexec"), 0);
    EXPECT_EQ(run("autoexec off"), 0);
    EXPECT_EQ(run("autoexec one two"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Autoexec is ON\r\nAutoexec is OFF\r\n");
    EXPECT_EQ(opt_autoexec, 0);
    EXPECT_EQ(run("autoexec On"), 0);
    EXPECT_EQ(opt_autoexec, 1);
    EXPECT_EQ(run("autoexec yes"), 0);
    EXPECT_EQ(opt_autoexec, 0) << "any word but ON turns it off";
}

}  // namespace
