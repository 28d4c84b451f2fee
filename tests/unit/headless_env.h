// The machine the dialog, clipboard, screen and sound tests run as: no
// display (so every dialog answers at once), no terminal questions, and the
// silent audio driver (so sounds play without a sound card).
#pragma once

#include <stdlib.h>

#include <string>

inline void use_headless_environment() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("ZEMLO_WIN_HEADLESS");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A WAV file image: 16-bit mono samples of a 440 Hz tone at 8 kHz.
inline std::string wav_image(int frames) {
    auto u32 = [](unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](unsigned v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    for (int i = 0; i < frames; i++) data += u16(unsigned(i % 18 < 9 ? 6000 : -6000) & 0xFFFF);
    return "RIFF" + u32(36 + unsigned(data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
           u32(16000) + u16(2) + u16(16) + "data" + u32(unsigned(data.size())) + data;
}
