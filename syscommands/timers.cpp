// timer and ticks: the millisecond counters scripts measure waits with.
#include <stdint.h>
#include <stdio.h>

#include "engine/core/interp.h"
#include "platform/clock.h"
#include "syscommands/dates.h"

namespace {

// The 32-bit millisecond count the system's tick functions give; it wraps
// after about 49.7 days.
uint32_t tick32() { return static_cast<uint32_t>(os_monotonic_ms()); }

}  // namespace

int zemloCommandTimer(zemloInterp *interp, int, char **, void *) {
    char buf[16];
    snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(tick32()));
    zemloSetResult(interp, buf, 0);
    return 0;
}

int zemloCommandTicks(zemloInterp *interp, int, char **, void *) {
    // The 32-bit reading extended to 64 bits: each time it comes out lower
    // than the one before, the counter has wrapped.
    static uint32_t high = 0, last = 0;
    uint32_t now = tick32();
    if (now < last) high++;
    last = now;
    char buf[24];
    snprintf(buf, sizeof buf, "%lld",
             static_cast<long long>((static_cast<uint64_t>(high) << 32) | now));
    zemloSetResult(interp, buf, 0);
    return 0;
}
