// Bell codes and window keys.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugins/zemlo_win/keys.h"
#include "plugins/zemlo_win/pealtone.h"

using namespace zwin;

TEST(BellCode, GroupsOfStrokes) {
    struct Case {
        const char *code;
        bool ok;
        std::vector<int> groups;
    } cases[] = {{"5-5-5", true, {5, 5, 5}}, {"1", true, {1}},       {"3-2-2-2", true, {3, 2, 2, 2}},
                 {"1-1-3", true, {1, 1, 3}}, {"", false, {}},        {"-1", false, {}},
                 {"1-", false, {}},          {"2--3", false, {}},    {"0", false, {}},
                 {"21", false, {}},
                 {"1-1-1-1-1-1-1-1-1-1-1-20", true, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 20}},
                 {"1-1-1-1-1-1-1-1-1-1-1-1-1", false, {}},          {"2 3", false, {}},     {"9999999999", false, {}}};
    for (const Case &c : cases) {
        std::vector<int> got;
        EXPECT_EQ(parse_bell_code(c.code, &got), c.ok) << c.code;
        if (c.ok) {
            EXPECT_EQ(got, c.groups) << c.code;
        }
    }
}

TEST(BellCode, GroupsArePartedByALongerPause) {
    std::vector<int> t = stroke_times_ms({2, 1});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], 0);
    int within = t[1] - t[0], between = t[2] - t[1];
    EXPECT_GT(within, 100);
    EXPECT_GT(between, 2 * within);
    EXPECT_GT(silent_duration_ms({2, 1}), t[2]);
}

TEST(Keys, CodesOfTheConsoleQueue) {
    struct Case {
        int key;
        bool ctrl;
        std::vector<int> codes;
    } cases[] = {{SDLK_ESCAPE, false, {27}},   {SDLK_RETURN, false, {13}},     {SDLK_UP, false, {224, 72}},
                 {SDLK_DOWN, false, {224, 80}}, {SDLK_DELETE, false, {224, 83}}, {SDLK_F1, false, {0, 59}},
                 {SDLK_F12, false, {224, 134}}, {SDLK_c, true, {3}},            {SDLK_a, false, {}},
                 {SDLK_LSHIFT, false, {}}};
    for (const Case &c : cases) {
        int out[2] = {-1, -1};
        int n = key_codes(c.key, c.ctrl, out);
        EXPECT_EQ(std::vector<int>(out, out + n), c.codes) << c.key;
    }
}

namespace {

void put32(std::FILE *f, uint32_t v) {
    for (int i = 0; i < 4; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
}
void put16(std::FILE *f, uint16_t v) {
    std::fputc(v & 0xFF, f);
    std::fputc(v >> 8, f);
}

// A mono 16-bit WAV holding one short loud tone: a bell stroke easy to find.
void write_click_wav(const std::string &path, int rate, int ms) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    uint32_t frames = uint32_t(rate * ms / 1000);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + frames * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, uint32_t(rate));
    put32(f, uint32_t(rate * 2));
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) put16(f, uint16_t((i / 10) % 2 ? 12000 : -12000));
    std::fclose(f);
}

}  // namespace

TEST(BellCode, StrokesAreHeardAtTheirTimes) {
    const int rate = 22050;
    std::string tag = std::to_string(getpid());
    std::string wav = ::testing::TempDir() + "zwin_click_" + tag + ".wav";
    std::string out = ::testing::TempDir() + "zwin_bell_" + tag + ".raw";
    write_click_wav(wav, rate, 40);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // The file device takes a buffer every few milliseconds instead of in
    // real time, so a loaded machine cannot fall behind the sound's length
    // (the ringing gives up on a device that lags a second behind).
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    int idles = 0;
    PealResult r = ring_bell_code({2, 1}, wav, [&idles] { ++idles; });
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    ASSERT_EQ(r, PealResult::played);
    // The window was kept alive while the bell rang. How often depends on how
    // fast the file device drains on a loaded machine, so only "at all" holds.
    EXPECT_GT(idles, 0);
    std::FILE *f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> pcm;
    int16_t s;
    while (std::fread(&s, 2, 1, f) == 1) pcm.push_back(s);
    std::fclose(f);
    // Onsets: a loud sample after at least 100 ms of quiet.
    std::vector<int> onsets_ms;
    size_t quiet = size_t(rate);
    for (size_t i = 0; i < pcm.size(); ++i) {
        if (std::abs(pcm[i]) > 6000) {
            if (quiet > size_t(rate / 10)) onsets_ms.push_back(int(i * 1000 / rate));
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    std::vector<int> expected = stroke_times_ms({2, 1});
    ASSERT_EQ(onsets_ms.size(), expected.size());
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_NEAR(onsets_ms[i] - onsets_ms[0], expected[i], 5) << "stroke " << i;
    std::remove(wav.c_str());
    std::remove(out.c_str());
}
