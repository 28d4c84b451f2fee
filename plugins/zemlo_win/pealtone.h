// Bell codes: groups of strokes ("3-1-2") rung with a WAV sample.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace zwin {

// Splits a code into its stroke counts; false for anything but up to 12 groups
// of 1 to 20 strokes joined by "-".
bool parse_bell_code(const char *code, std::vector<int> *groups);

// Start of every stroke in milliseconds: strokes of a group follow each other
// quickly, groups are parted by a pause, as a signalman rings them.
std::vector<int> stroke_times_ms(const std::vector<int> &groups);

// How long the code takes to ring when the bell cannot be heard.
int silent_duration_ms(const std::vector<int> &groups);

enum class PealResult { played, silent, no_file };

// Rings the code with the sample through the audio device and returns when the
// last stroke has died away; without a device (or with a file that cannot be
// read, reported as no_file) it waits as long as the strokes take. idle runs
// every few milliseconds meanwhile, to keep the window responsive.
PealResult ring_bell_code(const std::vector<int> &groups, const std::string &wav_file,
                          const std::function<void()> &idle);

// Stops a bell code that is sounding now, at once (the program is ending).
void silence_bells();

// Waits ms milliseconds, calling idle every few milliseconds; stop, when given,
// ends the wait early once it answers true.
void wait_with_idle(int ms, const std::function<void()> &idle, const std::function<bool()> &stop = nullptr);

// The clock those waits read and the pause they take between idle calls. A
// test installs a clock that moves only when asked to pause, so the length of
// a wait is counted instead of timed; an empty clock restores the steady one.
struct WaitClock {
    std::function<long long()> now_ms;
    std::function<void(int)> pause_ms;
};
void set_wait_clock(WaitClock clock);

}  // namespace zwin
