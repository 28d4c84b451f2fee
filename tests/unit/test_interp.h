// An interpreter with every built-in command, made and torn down around a test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/zemlo.h"
#include "registry/registry.h"

struct TestInterp {
    zemloInterp in{};
    TestInterp() {
        zemloInitInterp(&in);
        zemloRegisterCommands(&in, 0);
    }
    ~TestInterp() { zemloFreeInterp(&in); }
    TestInterp(const TestInterp &) = delete;
    TestInterp &operator=(const TestInterp &) = delete;
    int eval(const char *s, short subst_only = 0) { return zemloEval(&in, s, subst_only); }
    std::string result() const { return zemloResultText(&in); }
};

// The same as a fixture: `interp` is fresh for every test.
class InterpTest : public testing::Test {
protected:
    void SetUp() override {
        zemloInitInterp(&interp);
        zemloRegisterCommands(&interp, 0);
    }
    void TearDown() override { zemloFreeInterp(&interp); }
    int run(const std::string &script) { return zemloEval(&interp, script.c_str(), 0); }
    std::string result() const { return zemloResultText(&interp); }
    zemloInterp interp{};
};

// With the startup variables, as the runner and the host set them.
class StartedInterpTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        zemloSetStartupVars(&interp, 0, nullptr);
    }
};

// With reported errors kept off the output, for tests that expect failures.
class QuietInterpTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        saved_verbose = opt_verbose;
        opt_verbose = 0;
    }
    void TearDown() override {
        opt_verbose = saved_verbose;
        InterpTest::TearDown();
    }
    int16_t saved_verbose = 0;

    // The message of the last reported error.
    std::string message() {
        zemloVar *v = zemloGetVar(&interp, "::errorMsg", -1);
        return v && v->val ? v->val : "";
    }
    // A table of scripts that succeed, each with its result.
    struct ScriptResult {
        std::string script;
        std::string want;
    };
    void expect_all(const std::vector<ScriptResult> &cases) {
        for (const ScriptResult &c : cases) {
            ASSERT_EQ(run(c.script), 0) << c.script << ": " << message();
            EXPECT_EQ(result(), c.want) << c.script;
        }
    }
    void expect_failure(const std::string &script, int code, const std::string &text) {
        ASSERT_EQ(run("set ::errorMsg {}"), 0);
        EXPECT_EQ(run(script), code) << script;
        EXPECT_EQ(message(), text) << script;
    }
};
