// An interpreter with every built-in command, made and torn down around a test.
#pragma once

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
