// The millisecond counters: monotonic, in step with each other, and
// advancing across a sleep by at least the time slept.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "test_interp.h"

namespace {

unsigned long long run_number(TestInterp &t, const char *script) {
    EXPECT_EQ(t.eval(script), 0) << script;
    const std::string r = t.result();
    EXPECT_FALSE(r.empty()) << script;
    EXPECT_EQ(r.find_first_not_of("0123456789"), std::string::npos) << script << " gave " << r;
    return strtoull(r.c_str(), nullptr, 10);
}

TEST(Clocks, MonotonicCountersAdvanceAcrossASleep) {
    TestInterp t;
    const unsigned long long timer0 = run_number(t, "timer");
    const unsigned long long ticks0 = run_number(t, "ticks");
    const uint64_t mono0 = os_monotonic_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const unsigned long long timer1 = run_number(t, "timer");
    const unsigned long long ticks1 = run_number(t, "ticks");
    // timer is the low 32 bits of the same clock: it may wrap, so compare modulo 2^32.
    EXPECT_GE(static_cast<uint32_t>(timer1 - timer0), 30u);
    EXPECT_GE(ticks1, ticks0 + 30);
    EXPECT_LE(timer0, 0xFFFFFFFFull);
    EXPECT_GE(os_monotonic_ms(), mono0 + 30);
}

TEST(Clocks, TicksAndTimerReadOneClock) {
    TestInterp t;
    const unsigned long long ticks = run_number(t, "ticks");
    const unsigned long long timer = run_number(t, "timer");
    // Read one after the other: the low 32 bits of ticks are at most a few
    // milliseconds behind timer (a wrap between the reads is the one exception).
    const uint32_t gap = static_cast<uint32_t>(timer - static_cast<uint32_t>(ticks));
    EXPECT_LT(gap, 60000u);
}

TEST(Clocks, ProcessTimeStartsAtProgramStart) {
    // Counted from program start on the monotonic clock: never ahead of it.
    EXPECT_LE(os_process_ms(), os_monotonic_ms());
    const uint64_t a = os_process_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(os_process_ms(), a + 5);
}

TEST(Clocks, WallClockAgreesWithTheCLibrary) {
    const int64_t ms = os_epoch_ms();
    const int64_t secs = static_cast<int64_t>(time(nullptr));
    EXPECT_LE(std::llabs(ms / 1000 - secs), 2);
}

}  // namespace
