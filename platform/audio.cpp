#include "platform/audio.h"

#include <sys/stat.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "platform/fs.h"
#include "platform/library_noise.h"
#include "platform/sdl_library.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The one output device, opened on first use and kept open; its callback
// plays the current sound and mixes a tone over it.
struct Player {
    SDL_AudioDeviceID dev = 0;
    SDL_AudioSpec have{};
    bool failed = false;  // no device could be had: do not ask again

    // Shared with the device's thread, under the device lock.
    std::vector<Sint16> pcm;  // interleaved frames in the device's format
    size_t pos = 0;
    bool loop = false;
    bool playing = false;
    int64_t tone_samples = 0;  // frames of tone still to come
    double tone_phase = 0, tone_step = 0;

    ~Player() { close(); }
    bool open();
    void close();
};

Player g_player;

// SDL keeps per-thread state for the thread that opened the device until SDL
// is shut down on that thread; so the device is closed as that thread ends
// (the interpreter may run on a thread of its own), or at exit otherwise.
struct CloseWithThread {
    bool armed = false;
    ~CloseWithThread() {
        if (armed) g_player.close();
    }
};
thread_local CloseWithThread t_close_with_thread;

void SDLCALL fill_output(void *user, Uint8 *stream, int len) {
    Player *p = static_cast<Player *>(user);
    Sint16 *out = reinterpret_cast<Sint16 *>(stream);
    const size_t count = size_t(len) / sizeof(Sint16);
    const int channels = p->have.channels > 0 ? p->have.channels : 1;
    memset(stream, 0, size_t(len));
    for (size_t i = 0; i < count && p->playing; i++) {
        if (p->pos >= p->pcm.size()) {
            if (!p->loop || p->pcm.empty()) {
                p->playing = false;
                break;
            }
            p->pos = 0;
        }
        out[i] = p->pcm[p->pos++];
    }
    for (size_t i = 0; i + size_t(channels) <= count && p->tone_samples > 0; i += size_t(channels)) {
        const int v = int(9000.0 * sin(p->tone_phase));
        p->tone_phase = fmod(p->tone_phase + p->tone_step, 2 * kPi);
        p->tone_samples--;
        for (int c = 0; c < channels; c++) {
            int mixed = out[i + size_t(c)] + v;
            out[i + size_t(c)] = Sint16(mixed > 32767 ? 32767 : mixed < -32768 ? -32768 : mixed);
        }
    }
}

bool Player::open() {
    if (dev) return true;
    if (failed) return false;
    if (!sdl_load()) {
        failed = true;
        return false;
    }
    quiet_sound_libraries();
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failed = true;
        if (sdl().WasInit(SDL_INIT_EVERYTHING) == 0) sdl().Quit();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = fill_output;
    want.userdata = this;
    dev = sdl().OpenAudioDevice(nullptr, 0, &want, &have,
                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!dev) {
        failed = true;
        sdl().QuitSubSystem(SDL_INIT_AUDIO);
        if (sdl().WasInit(SDL_INIT_EVERYTHING) == 0) sdl().Quit();
        return false;
    }
    sdl().PauseAudioDevice(dev, 0);
    t_close_with_thread.armed = true;
    return true;
}

void Player::close() {
    if (!dev) return;
    sdl().CloseAudioDevice(dev);
    dev = 0;
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
    if (sdl().WasInit(SDL_INIT_EVERYTHING) == 0) sdl().Quit();
}

// Stops the current sound; with the device lock held by the caller or not open.
void stop_locked(Player *p) {
    p->playing = false;
    p->pos = 0;
    std::vector<Sint16>().swap(p->pcm);
}

// Decodes a WAV image and converts it to the device's format; false when the
// data is no WAV with frames in it.
bool decode_wav(SDL_RWops *rw, const SDL_AudioSpec *target, std::vector<Sint16> *out) {
    SDL_AudioSpec spec{};
    Uint8 *buf = nullptr;
    Uint32 len = 0;
    if (!sdl().LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        sdl().ClearError();
        return false;
    }
    bool ok = len > 0 && spec.channels > 0 && spec.freq > 0;
    if (ok && target) {
        SDL_AudioStream *st =
            sdl().NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, target->channels, target->freq);
        ok = st && sdl().AudioStreamPut(st, buf, int(len)) == 0 && sdl().AudioStreamFlush(st) == 0;
        if (ok) {
            out->resize(size_t(sdl().AudioStreamAvailable(st)) / sizeof(Sint16));
            int got = sdl().AudioStreamGet(st, out->data(), int(out->size() * sizeof(Sint16)));
            ok = got > 0;
            if (ok) out->resize(size_t(got) / sizeof(Sint16));
        }
        if (st) sdl().FreeAudioStream(st);
    }
    sdl().FreeWAV(buf);
    return ok;
}

// Replaces the sound playing by the WAV that rw holds.
SoundStart start(SDL_RWops *rw, bool loop) {
    Player *p = &g_player;
    audio_stop();
    if (!rw) return SoundStart::invalid;
    if (!p->open()) return decode_wav(rw, nullptr, nullptr) ? SoundStart::silent : SoundStart::invalid;
    std::vector<Sint16> pcm;
    if (!decode_wav(rw, &p->have, &pcm)) return SoundStart::invalid;
    sdl().LockAudioDevice(p->dev);
    p->pcm.swap(pcm);
    p->pos = 0;
    p->loop = loop;
    p->playing = true;
    sdl().UnlockAudioDevice(p->dev);
    return SoundStart::playing;
}

// Without the sound library nothing can be decoded nor played: a sound is
// taken as one that there is no device for.
SoundStart without_library() {
    audio_stop();
    return SoundStart::silent;
}

}  // namespace

SoundStart audio_play_wav_file(const char *path, bool loop) {
    const std::string name = os_path(path ? path : "");
    struct stat st;
    if (name.empty() || stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        audio_stop();
        return SoundStart::invalid;
    }
    if (!sdl_load()) return without_library();
    return start(sdl().RWFromFile(name.c_str(), "rb"), loop);
}

SoundStart audio_play_wav_image(const void *data, size_t size, bool loop) {
    if (!data || size == 0 || size > 0x7FFFFFFF) {
        audio_stop();
        return SoundStart::invalid;
    }
    if (!sdl_load()) return without_library();
    return start(sdl().RWFromConstMem(data, int(size)), loop);
}

void audio_stop() {
    Player *p = &g_player;
    if (!p->dev) {
        stop_locked(p);
        return;
    }
    sdl().LockAudioDevice(p->dev);
    stop_locked(p);
    sdl().UnlockAudioDevice(p->dev);
}

bool audio_playing() {
    Player *p = &g_player;
    if (!p->dev) return false;
    sdl().LockAudioDevice(p->dev);
    bool playing = p->playing;
    sdl().UnlockAudioDevice(p->dev);
    return playing;
}

bool audio_tone(int hz, int ms) {
    if (hz < 37 || hz > 32767) return false;
    if (ms <= 0) return true;
    Player *p = &g_player;
    if (p->open()) {
        sdl().LockAudioDevice(p->dev);
        p->tone_samples = int64_t(p->have.freq) * ms / 1000;
        p->tone_step = 2 * kPi * hz / p->have.freq;
        p->tone_phase = 0;
        sdl().UnlockAudioDevice(p->dev);
    }
    os_sleep_ms(ms);
    return true;
}
