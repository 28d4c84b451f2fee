/*
 * Rings bell codes by mixing one WAV sample into a single buffer at computed stroke times and
 * queueing it on an SDL audio device. The text goes through parse_bell_code to stroke counts, and
 * stroke_times_ms turns these into start times used for both the sound and the silent wait. Where
 * the sample or the device fails, ring_bell_code still waits for the code's length. Its waiting
 * goes through wait_with_idle, whose clock can be replaced, and g_sounding lets silence_bells
 * reach the open device.
 */
#include "plugins/zemlo_win/pealtone.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

#include "plugins/zemlo_win/host_services.h"

namespace zwin {

namespace {

constexpr int kStrokeGapMs = 330;
constexpr int kGroupGapMs = 1000;
constexpr int kSilentTailMs = 400;
// Caps how much of the sample is heard after the last stroke starts; a shorter sample sets a
// shorter tail.
constexpr int kMaxTailMs = 2500;
constexpr size_t kMaxGroups = 12;  // the longest codes have four or five  // a long sample is cut off after the last stroke

SDL_AudioDeviceID g_sounding = 0;  // the device of the code being rung

// Holds one reference to SDL's audio for a scope and gives it back only if it was obtained. The
// device must be closed before this object goes.
struct AudioSession {
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    ~AudioSession() {
        if (!ok) return;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

// The sample as signed 16-bit frames of its own rate and channel count.
bool load_sample(const std::string &file, SDL_AudioSpec *spec, std::vector<Sint16> *out) {
    if (FILE *f = std::fopen(file.c_str(), "rb")) {
        std::fclose(f);
    } else {
        return false;
    }
    Uint8 *buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), spec, &buf, &len)) return false;
    SDL_AudioCVT cvt;
    // Only the sample format changes, rate and channels stay. The result is negative on failure
    // and 0 when the data is already in the wanted form.
    int need = SDL_BuildAudioCVT(&cvt, spec->format, spec->channels, spec->freq, AUDIO_S16SYS, spec->channels,
                                 spec->freq);
    if (need < 0) {
        SDL_FreeWAV(buf);
        return false;
    }
    // The conversion works in place, so the buffer needs room for its largest stage: 8-bit input
    // at least doubles in size.
    std::vector<Uint8> work(size_t(len) * std::max(1, cvt.len_mult));
    std::copy(buf, buf + len, work.begin());
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = int(len);
    if (need > 0 && SDL_ConvertAudio(&cvt) != 0) return false;
    int bytes = need > 0 ? cvt.len_cvt : int(len);
    out->resize(size_t(bytes) / 2);
    std::copy(work.data(), work.data() + out->size() * 2, reinterpret_cast<Uint8 *>(out->data()));
    spec->format = AUDIO_S16SYS;
    return spec->channels > 0 && spec->freq > 0;
}

// Adds a copy of the sample at each start time. The times must be ascending and not empty, since
// the last one sets the length: times 0 and 330 with one second at 44100 Hz make 14553 + 44100 =
// 58653 frames.
std::vector<Sint16> mix_strokes(const std::vector<Sint16> &sample, const SDL_AudioSpec &spec,
                                const std::vector<int> &times) {
    size_t ch = spec.channels;
    size_t sample_frames = sample.size() / ch;
    size_t tail = std::min(sample_frames, size_t(spec.freq) * kMaxTailMs / 1000);
    size_t total = size_t(times.back()) * spec.freq / 1000 + tail;
    // Strokes overlap when the sample outlasts the gap, so sums are kept in int and clamped to 16
    // bits only at the end.
    std::vector<int> acc(total * ch, 0);
    for (int t : times) {
        // The division comes before the multiplication by channels, so a stroke starts on a whole
        // frame and channels do not swap.
        size_t start = size_t(t) * spec.freq / 1000 * ch;
        for (size_t i = 0; i < sample.size() && start + i < acc.size(); ++i) acc[start + i] += sample[i];
    }
    std::vector<Sint16> out(acc.size());
    for (size_t i = 0; i < acc.size(); ++i) out[i] = Sint16(std::clamp(acc[i], -32768, 32767));
    return out;
}

}  // namespace

// Each pass reads one number and then needs the end or a dash, so "3-1-2" gives 3, 1, 2 while "3-"
// fails on the missing digits. After a failure the list may still hold the groups read so far.
bool parse_bell_code(const char *code, std::vector<int> *groups) {
    groups->clear();
    if (!code || !*code) return false;
    const char *p = code;
    for (;;) {
        int n = 0, digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 3) n = n * 10 + (*p++ - '0'), ++digits;
        // Reading stops at three digits, which keeps n far from overflow; the range check then
        // rejects what is above 20.
        if (digits == 0 || n < 1 || n > 20 || groups->size() == kMaxGroups) return false;
        groups->push_back(n);
        if (*p == 0) return true;
        if (*p++ != '-') return false;
    }
}

// The group gap runs from the last stroke of one group to the first of the next: 2-1 gives 0, 330
// and 1330.
std::vector<int> stroke_times_ms(const std::vector<int> &groups) {
    std::vector<int> times;
    int t = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g > 0) t += kGroupGapMs;
        for (int s = 0; s < groups[g]; ++s) {
            if (s > 0) t += kStrokeGapMs;
            times.push_back(t);
        }
    }
    return times;
}

int silent_duration_ms(const std::vector<int> &groups) {
    std::vector<int> t = stroke_times_ms(groups);
    return t.empty() ? 0 : t.back() + kSilentTailMs;
}

namespace {

WaitClock g_wait_clock;

long long wait_clock_now() {
    if (g_wait_clock.now_ms) return g_wait_clock.now_ms();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void wait_clock_pause(int ms) {
    if (g_wait_clock.pause_ms) g_wait_clock.pause_ms(ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

void silence_bells() {
    if (!g_sounding) return;
    SDL_CloseAudioDevice(g_sounding);
    g_sounding = 0;
}

void set_wait_clock(WaitClock clock) { g_wait_clock = std::move(clock); }

// idle runs at least once, even for a wait of 0 or less, and stop is asked after it, so it sees
// what idle changed. Without stop, only the clock ends the loop, so an installed clock must
// advance during its pause.
void wait_with_idle(int ms, const std::function<void()> &idle, const std::function<bool()> &stop) {
    const long long end = wait_clock_now() + std::max(0, ms);
    for (;;) {
        if (idle) idle();
        if (stop && stop()) return;
        const long long now = wait_clock_now();
        if (now >= end) return;
        // The last pause is shortened to what remains: a wait of 25 ms pauses for 10, 10 and 5 on
        // a counted clock.
        wait_clock_pause(int(std::min<long long>(end - now, 10)));
    }
}

PealResult ring_bell_code(const std::vector<int> &groups, const std::string &wav_file,
                          const std::function<void()> &idle) {
    std::vector<int> times = stroke_times_ms(groups);
    if (times.empty()) return PealResult::silent;
    SDL_AudioSpec spec{};
    std::vector<Sint16> sample;
    if (!load_sample(wav_file, &spec, &sample) || sample.empty()) {
        // SDL keeps the failure text per thread until it is shut down.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        wait_with_idle(silent_duration_ms(groups), idle);
        return PealResult::no_file;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    host_before_audio_starts();
    AudioSession audio;
    if (!audio.ok) {
        wait_with_idle(silent_duration_ms(groups), idle);
        return PealResult::silent;
    }
    SDL_AudioSpec want = spec;
    want.samples = 2048;
    // Without a callback SDL plays what SDL_QueueAudio supplies.
    want.callback = nullptr;
    // No changes to the format are allowed, so SDL converts for the hardware itself and the mixed
    // samples fit as they are.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (dev == 0) {
        wait_with_idle(silent_duration_ms(groups), idle);
        return PealResult::silent;
    }
    std::vector<Sint16> pcm = mix_strokes(sample, spec, times);
    SDL_QueueAudio(dev, pcm.data(), Uint32(pcm.size() * sizeof(Sint16)));
    // A device opens paused; starting it after queueing means the whole code is ready when
    // playback begins.
    SDL_PauseAudioDevice(dev, 0);
    g_sounding = dev;
    // Bounded by the length of the sound, in case the device stops draining.
    int limit_ms = int(pcm.size() / spec.channels * 1000 / spec.freq) + 1000;
    auto start = std::chrono::steady_clock::now();
    while (SDL_GetQueuedAudioSize(dev) > 0) {
        wait_with_idle(10, idle);
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limit_ms)) break;
    }
    wait_with_idle(60, idle);  // the device's own buffer
    // Cleared before the close, so silence_bells no longer acts on this device.
    g_sounding = 0;
    SDL_CloseAudioDevice(dev);
    return PealResult::played;
}

}  // namespace zwin
