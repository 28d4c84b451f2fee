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
    // ticks read between two readings of timer: its low 32 bits lie between
    // them (modulo 2^32), however long the machine took between the reads.
    const uint32_t timer0 = static_cast<uint32_t>(run_number(t, "timer"));
    const uint32_t ticks = static_cast<uint32_t>(run_number(t, "ticks"));
    const uint32_t timer1 = static_cast<uint32_t>(run_number(t, "timer"));
    EXPECT_LE(static_cast<uint32_t>(ticks - timer0), static_cast<uint32_t>(timer1 - timer0));
}

TEST(Clocks, ProcessTimeStartsAtProgramStart) {
    // Counted from program start on the monotonic clock: never ahead of it.
    EXPECT_LE(os_process_ms(), os_monotonic_ms());
    const uint64_t a = os_process_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(os_process_ms(), a + 5);
}

TEST(Clocks, WallClockAgreesWithTheCLibrary) {
    // Read between two readings of the C library's clock, which may lag by
    // up to a second where it is kept coarsely.
    const int64_t before = static_cast<int64_t>(time(nullptr));
    const int64_t secs = os_epoch_ms() / 1000;
    const int64_t after = static_cast<int64_t>(time(nullptr));
    EXPECT_GE(secs, before - 1);
    EXPECT_LE(secs, after + 1);
}

}  // namespace
