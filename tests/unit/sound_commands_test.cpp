// play_wav, stop_wav and beep on the silent audio driver: sounds start,
// loop, are replaced and stopped; what cannot be played gives "0" at once.
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "headless_env.h"
#include "incw/base64.h"
#include "platform/audio.h"
#include "temp_dir.h"
#include "test_interp.h"

namespace {

class SoundTest : public QuietInterpTest {
protected:
    void SetUp() override {
        use_headless_environment();
        QuietInterpTest::SetUp();
    }
    void TearDown() override {
        audio_stop();
        QuietInterpTest::TearDown();
    }
    std::string play(const std::string &words) {
        EXPECT_EQ(run("play_wav " + words), 0) << words;
        return result();
    }
    std::string error_message() {
        run("set ::errorMsg");
        return result();
    }
    // Waits (within a generous bound) for a sound that does not loop to end.
    static bool ends_by_itself() {
        for (int i = 0; i < 6000 && audio_playing(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !audio_playing();
    }
    TempDir dir;
};

TEST_F(SoundTest, PlaysLoopsAndStops) {
    const std::string wav = dir.write("short.wav", wav_image(80));  // 10 ms
    EXPECT_EQ(play("{" + wav + "} -loop"), "1");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(audio_playing()) << "a looping sound plays on after its end";
    ASSERT_EQ(run("stop_wav"), 0);
    EXPECT_EQ(result(), "1");
    EXPECT_FALSE(audio_playing());

    EXPECT_EQ(play("{" + wav + "}"), "1");
    EXPECT_TRUE(ends_by_itself());
    // stop_wav with nothing playing, and with words it ignores.
    ASSERT_EQ(run("stop_wav a b"), 0);
    EXPECT_EQ(result(), "1");
}

TEST_F(SoundTest, WhatCannotPlayGivesZeroAndReplacesTheSound) {
    const std::string good = dir.write("good.wav", wav_image(800));
    const std::string header_only = wav_image(0);
    dir.write("text.wav", "this is no sound\r\n");
    dir.write("empty.wav", "");
    dir.write("header.wav", header_only);
    dir.write("cut.wav", wav_image(800).substr(0, 30));
    ASSERT_EQ(system(("mkfifo " + dir.at("pipe.wav")).c_str()), 0);
    std::filesystem::create_directory(dir.at("folder.wav"));
    for (const char *name : {"missing.wav", "text.wav", "empty.wav", "header.wav", "cut.wav", "pipe.wav",
                             "folder.wav"}) {
        ASSERT_EQ(play("{" + good + "} -loop"), "1");
        EXPECT_EQ(play("{" + dir.at(name) + "}"), "0") << name;
        EXPECT_FALSE(audio_playing()) << name << " still left the old sound playing";
    }
    // An empty name stops the sound.
    ASSERT_EQ(play("{" + good + "} -loop"), "1");
    EXPECT_EQ(play("{}"), "0");
    EXPECT_FALSE(audio_playing());
}

TEST_F(SoundTest, WindowsFileNamesAreUnescapedFirst) {
    dir.write("a b.wav", wav_image(80));
    // Written as a script writes a Windows path: each separator a doubled backslash.
    std::string windows_form;
    for (char c : dir.at("a b.wav")) windows_form += c == '/' ? std::string("\\\\") : std::string(1, c);
    EXPECT_EQ(play("{" + windows_form + "}"), "1");
}

TEST_F(SoundTest, WavImageFromAVariable) {
    const std::string image = wav_image(80);
    char *text = nullptr;
    EncodeString64(image.data(), &text, int(image.size()), 76, 1);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(set_var(&interp, "w", text), 0);
    free(text);
    EXPECT_EQ(play("-var w -loop"), "1");
    EXPECT_TRUE(audio_playing());
    EXPECT_EQ(play("-loop -var w"), "1");

    struct Case {
        const char *setup, *words, *message;
    } cases[] = {
        {"", "-var nothing", "play_wav: Invalid variable 'nothing' at level 0 in root\r\n"},
        {"set arr(x) 1", "-var arr", "play_wav: Invalid variable 'arr' at level 0 in root\r\n"},
        {"set e {}", "-var e", "play_wav: Invalid variable contents 'e' at level 0 in root\r\n"},
        {"set t {!!!!}", "-var t", "play_wav: Invalid variable contents 't' at level 0 in root\r\n"},
    };
    for (const Case &c : cases) {
        if (*c.setup) {
            ASSERT_EQ(run(c.setup), 0) << c.setup;
        }
        EXPECT_EQ(run(std::string("play_wav ") + c.words), 1) << c.words;
        EXPECT_EQ(error_message(), c.message);
    }
    // A Base64 text that decodes to something that is no WAV plays nothing.
    ASSERT_EQ(run("set junk {aGVsbG8gd29ybGQ=}"), 0);
    EXPECT_EQ(play("-var junk"), "0");
    EXPECT_FALSE(audio_playing());
}

TEST_F(SoundTest, ArityAndBeep) {
    EXPECT_EQ(run("play_wav"), 6);
    ASSERT_EQ(run("beep - 20"), 0);
    EXPECT_EQ(result(), "");
    EXPECT_EQ(run("beep 900 -5"), 0);
    EXPECT_EQ(run("beep -1"), 0);
    // The tone generator's own range.
    EXPECT_FALSE(audio_tone(36, 10));
    EXPECT_FALSE(audio_tone(32768, 10));
    EXPECT_TRUE(audio_tone(37, 1));
}

}  // namespace
