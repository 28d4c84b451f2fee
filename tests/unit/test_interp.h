// An interpreter with every built-in command, made and torn down around a test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/zemlo.h"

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
};
