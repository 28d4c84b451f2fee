// The win and pealtone commands on a headless screen, checked by pixels.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "plugins/zemlo_win/commands.h"
#include "plugins/zemlo_win/pealtone.h"
#include "plugins/zemlo_win/png_writer.h"

using namespace zwin;

namespace {

// A file name under the temporary folder of this run alone: other runs of
// these tests on the same machine use the same folder at the same time.
std::string temp_file(const std::string &name) {
    static const std::string run = std::to_string(std::random_device{}());
    return ::testing::TempDir() + "zwin_" + run + "_" + name;
}

class Win : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ZEMLO_WIN_HEADLESS", "1280x720", 1);
        unsetenv("ZEMLO_WIN_SCREENSHOT");
        ASSERT_EQ(run({"win", "create", "-fullscreen", "-smallfont"}), "1");
    }
    // Runs one command and gives its result; a failure records the message.
    std::string run(std::initializer_list<const char *> words, int expect_code = 0) {
        std::vector<std::string> store(words.begin(), words.end());
        std::vector<char *> argv;
        for (std::string &w : store) argv.push_back(&w[0]);
        Reply reply;
        int code = std::string(*words.begin()) == "pealtone"
                       ? pealtone_command(session, int(argv.size()), argv.data(), reply)
                       : win_command(session, int(argv.size()), argv.data(), reply);
        EXPECT_EQ(code, expect_code) << reply.error;
        last_error = reply.error;
        return reply.result;
    }
    Rgb px(int x, int y) { return session.screen().canvas().get(x, y); }
    Session session;
    std::string last_error;
};

}  // namespace

TEST_F(Win, GridOfTheSimulationScreen) {
    EXPECT_EQ(run({"win", "columns"}), "160");
    EXPECT_EQ(run({"win", "rows"}), "60");
    EXPECT_EQ(run({"win", "xpos", "10"}), "80");
    EXPECT_EQ(run({"win", "xpos", "69", "570", "darkgrey", "10"}), "552");
    EXPECT_EQ(run({"win", "ypos", "47"}), "564");
    EXPECT_EQ(run({"win", "active"}), "1");
    EXPECT_EQ(run({"win", "paint", "1"}), "0");
}

TEST_F(Win, PutsPaintsCellsAtTheCursorInTheTextColours) {
    run({"win", "gotoxy", "3", "2"});
    run({"win", "textcolor", "yellow", "darkred"});
    run({"win", "puts", "\xDB "});
    // Column 3 row 2 is the cell at (16, 12); the full block is all foreground.
    EXPECT_EQ(px(16, 12), 0xFFFF00u);
    EXPECT_EQ(px(23, 23), 0xFFFF00u);
    EXPECT_EQ(px(24, 12), 0x800000u);  // the blank shows the background
    EXPECT_EQ(px(15, 12), 0x000000u);
    // The cursor moved on: the next text continues in column 5.
    run({"win", "puts", "\xDB"});
    EXPECT_EQ(px(32, 12), 0xFFFF00u);
    // One colour word changes the foreground only; none restores the default.
    run({"win", "textcolor", "#102030"});
    run({"win", "puts", "\xDF"});
    EXPECT_EQ(px(40, 12), 0x102030u);
    EXPECT_EQ(px(40, 23), 0x800000u);
    run({"win", "textcolor"});
    run({"win", "puts", " "});
    EXPECT_EQ(px(48, 12), 0x000000u);
}

TEST_F(Win, PixelPositionedAndSizedText) {
    run({"win", "setpos", "101", "203"});
    run({"win", "textcolor", "black", "#D3CFCF"});
    run({"win", "puts", "  ", "-size", "8", "-rot", "3600"});
    EXPECT_EQ(px(101, 203), 0xD3CFCFu);
    EXPECT_EQ(px(100, 203), 0x000000u);
    EXPECT_EQ(px(101, 202), 0x000000u);
    // An 18-point blank is taller than a grid cell.
    run({"win", "setpos", "400", "400"});
    run({"win", "puts", " ", "-size", "18"});
    EXPECT_EQ(px(401, 400 + 20), 0xD3CFCFu);
}

TEST_F(Win, QuarterTurnsTurnTheTextAboutItsCorner) {
    run({"win", "textcolor", "white", "darkred"});
    // Two 8 x 12 cells: a block and a blank, written upwards from (100, 100).
    run({"win", "setpos", "100", "100"});
    run({"win", "puts", "\xDB ", "-rot", "900"});
    EXPECT_EQ(px(100, 100 + 15), 0xFFFFFFu);  // the block is the lower half
    EXPECT_EQ(px(111, 108), 0xFFFFFFu);
    EXPECT_EQ(px(100, 100), 0x800000u);  // the blank is the upper half
    EXPECT_EQ(px(112, 108), 0x000000u);  // 12 wide, not 8
    // A full turn, or no turn at all, is plain text.
    run({"win", "setpos", "200", "100"});
    run({"win", "puts", "\xDB ", "-rot", "3600"});
    EXPECT_EQ(px(200, 100), 0xFFFFFFu);
    EXPECT_EQ(px(208, 100), 0x800000u);
    run({"win", "setpos", "300", "100"});
    run({"win", "puts", "\xDB ", "-rot", "2700"});  // downwards
    EXPECT_EQ(px(300, 100), 0xFFFFFFu);
    EXPECT_EQ(px(300, 110), 0x800000u);
}

TEST_F(Win, LinesCirclesBoxesAndDiamond) {
    run({"win", "line", "100", "50", "200", "50", "#1D480E", "6"});
    EXPECT_EQ(px(150, 47), 0x1D480Eu);
    EXPECT_EQ(px(150, 52), 0x1D480Eu);
    EXPECT_EQ(px(150, 46), 0u);
    EXPECT_EQ(px(150, 53), 0u);
    run({"win", "line", "100", "80", "200", "80", "white"});
    EXPECT_EQ(px(150, 80), 0xFFFFFFu);
    EXPECT_EQ(px(150, 81), 0u);

    run({"win", "circle", "300", "300", "red", "12", "-fill"});
    EXPECT_EQ(px(300, 300), 0xFF0000u);
    EXPECT_EQ(px(294, 300), 0xFF0000u);
    EXPECT_EQ(px(293, 300), 0u);
    run({"win", "circle", "400", "300", "white", "22"});
    EXPECT_EQ(px(400, 300), 0u);
    EXPECT_EQ(px(389, 300), 0xFFFFFFu);

    // A 5 x 3 box at column 11 row 11: double frame, interior in the background.
    run({"win", "box", "11", "11", "5", "3", "white", "darkblue"});
    EXPECT_EQ(px(80 + 20, 120 + 18), 0x000080u);  // interior cell (13, 12)
    EXPECT_EQ(px(80 + 12, 120 + 4), 0xFFFFFFu);   // top frame, outer stroke
    run({"win", "box", "21", "11", "5", "3", "grey", "-single"});
    EXPECT_EQ(px(160 + 12, 120 + 6), 0xC0C0C0u);
    EXPECT_EQ(px(160 + 12, 120 + 4), 0x000000u);

    run({"win", "para", "500", "500", "7", "7", "64", "51", "black", "1"});
    run({"win", "para", "600", "500", "7", "7", "64", "51", "yellow", "1"});
    // Corners about the middle of the cell row that starts at y 500.
    EXPECT_EQ(px(600, 502), 0xFFFF00u);
    EXPECT_EQ(px(603, 506), 0xFFFF00u);
    EXPECT_EQ(px(598, 510), 0xFFFF00u);
    EXPECT_EQ(px(599, 506), 0u);  // only the outline
}

TEST_F(Win, FarAwayNumbersDrawOnlyWhatIsOnScreen) {
    // Lines billions of pixels long and a disc of radius 99999999: a drawing
    // that visits every point off the screen would not end within the suite's
    // time-out, only one clipped to the screen does.
    run({"win", "line", "-2147483648", "5", "2147483647", "5", "red", "6"});
    run({"win", "line", "-2000000000", "-2000000000", "2000000000", "2000000000", "yellow", "3"});
    run({"win", "circle", "-2147483648", "2147483647", "white", "99999999", "-fill"});
    run({"win", "box", "-2147483647", "-2147483647", "2147483647", "2147483647", "white", "darkblue"});
    run({"win", "gotoxy", "2147483647", "2147483647"});
    run({"win", "puts", "far"});
    run({"win", "setpos", "2147483647", "-2147483648"});
    run({"win", "puts", "far"});
    run({"win", "para", "-2147483648", "-2147483648", "99999", "99999", "1", "1", "black", "6"});
    EXPECT_EQ(px(10, 5), 0xFF0000u);
    EXPECT_EQ(px(300, 300), 0xFFFF00u);
    EXPECT_EQ(run({"win", "xpos", "2147483647"}), "8000000");
    // A box whose corner is far off paints the whole screen with its inside.
    run({"win", "box", "-5000", "-5000", "20000", "20000", "white", "darkblue"});
    EXPECT_EQ(px(640, 360), 0x000080u);
}

TEST_F(Win, ClsClearsAndCloseEndsActivity) {
    run({"win", "line", "0", "0", "50", "0", "red"});
    run({"win", "cls"});
    EXPECT_EQ(px(10, 0), 0u);
    run({"win", "close"});
    EXPECT_EQ(run({"win", "active"}), "0");
    EXPECT_EQ(run({"win", "line", "0", "0", "5", "5", "red"}, 1), "");
    EXPECT_NE(last_error.find("No window"), std::string::npos);
}

TEST_F(Win, ErrorsNameTheCommand) {
    run({"win", "line", "0", "0", "5", "5", "purplish"}, 1);
    EXPECT_EQ(last_error, "win: Unknown colour 'purplish'");
    run({"win", "frobnicate"}, 1);
    EXPECT_EQ(last_error, "win: Unknown subcommand 'frobnicate'");
    run({"win", "gotoxy", "3"}, 1);
    EXPECT_NE(last_error.find("Wrong number of args (3)"), std::string::npos);
    run({"pealtone", "5-x", "bell.wav"}, 1);
    EXPECT_EQ(last_error, "pealtone: Invalid bell code '5-x'");
    run({"pealtone", "1", "/nonexistent/bell.wav"}, 1);
    EXPECT_EQ(last_error, "pealtone: Can't open '/nonexistent/bell.wav'");
}

TEST_F(Win, ScreenshotHoldsTheCanvas) {
    run({"win", "line", "10", "10", "30", "10", "#DE0E0E", "2"});
    std::string file = temp_file("shot.png");
    EXPECT_EQ(run({"win", "screenshot", file.c_str()}), "1");
    Canvas back;
    ASSERT_TRUE(read_png(file, &back));
    EXPECT_EQ(back.width, 1280);
    EXPECT_EQ(back.height, 720);
    EXPECT_EQ(back.get(20, 10), 0xDE0E0Eu);
    EXPECT_EQ(back.get(20, 12), 0u);
    EXPECT_EQ(run({"win", "getpixel", "20", "10"}), "#DE0E0E");
    std::remove(file.c_str());
}

// A picture replaces the file of its name as a whole: the old one keeps its
// permissions, and no file of another name beside it is touched.
TEST_F(Win, ScreenshotReplacesOnlyItsOwnFile) {
    std::string file = temp_file("again.png"), beside = file + ".part";
    ASSERT_EQ(run({"win", "screenshot", file.c_str()}), "1");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    std::FILE *f = std::fopen(beside.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("mine", f);
    std::fclose(f);
    run({"win", "line", "10", "10", "30", "10", "#DE0E0E", "2"});
    EXPECT_EQ(run({"win", "screenshot", file.c_str()}), "1");
    Canvas back;
    ASSERT_TRUE(read_png(file, &back));
    EXPECT_EQ(back.get(20, 10), 0xDE0E0Eu);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(stat(beside.c_str(), &st), 0) << "a file named as the picture and more is no scratch file";
    EXPECT_EQ(st.st_size, 4);
    std::remove(file.c_str());
    std::remove(beside.c_str());
}

TEST_F(Win, CloseWritesTheConfiguredScreenshot) {
    std::string file = temp_file("close_%d.png");
    setenv("ZEMLO_WIN_SCREENSHOT", file.c_str(), 1);
    Session other;
    ASSERT_TRUE(other.create());
    draw_circle(other.screen().canvas(), 50, 50, 10, 0x00FF00, true);
    other.close();
    unsetenv("ZEMLO_WIN_SCREENSHOT");
    Canvas back;
    std::string written = screenshot_name(file, 1);
    ASSERT_TRUE(read_png(written, &back));
    EXPECT_EQ(back.get(50, 50), 0x00FF00u);
    std::remove(written.c_str());
}

TEST_F(Win, ScreenshotsOnSignalAndAtIntervals) {
    std::string pattern = temp_file("timed_%d.png");
    setenv("ZEMLO_WIN_SCREENSHOT", pattern.c_str(), 1);
    Session other;
    ASSERT_TRUE(other.create());
    std::raise(SIGUSR1);
    other.idle();
    Canvas back;
    EXPECT_TRUE(read_png(screenshot_name(pattern, 1), &back)) << "a signal asks for a picture";
    EXPECT_FALSE(read_png(screenshot_name(pattern, 2), &back)) << "and only one";
    other.close();
    EXPECT_TRUE(read_png(screenshot_name(pattern, 2), &back)) << "closing writes the next";

    for (int i = 1; i < 10; ++i) std::remove(screenshot_name(pattern, i).c_str());
    setenv("ZEMLO_WIN_SCREENSHOT_EVERY", "40", 1);
    Session timed;
    ASSERT_TRUE(timed.create());
    // Waits in short steps until the second picture is there; the bound is far
    // beyond any loaded machine, the test's own time-out ends a real hang.
    for (int i = 0; i < 6000 && !read_png(screenshot_name(pattern, 2), &back); ++i) timed.snooze(10);
    EXPECT_TRUE(read_png(screenshot_name(pattern, 1), &back));
    EXPECT_TRUE(read_png(screenshot_name(pattern, 2), &back)) << "a new picture every interval";
    timed.close();
    unsetenv("ZEMLO_WIN_SCREENSHOT_EVERY");
    unsetenv("ZEMLO_WIN_SCREENSHOT");
    for (int i = 1; i < 10; ++i) std::remove(screenshot_name(pattern, i).c_str());
}

// A clock that moves only when a wait pauses: the time a wait takes is
// counted, not measured, so a loaded machine cannot change the answer.
struct CountingClock {
    long long now = 0;
    CountingClock() { set_wait_clock({[this] { return now; }, [this](int ms) { now += ms; }}); }
    ~CountingClock() { set_wait_clock({}); }
};

TEST_F(Win, PealtoneWithoutSoundWaitsForTheStrokes) {
    for (std::vector<int> groups : {std::vector<int>{1, 1}, std::vector<int>{3, 2}}) {
        CountingClock clock;
        std::string code = std::to_string(groups[0]) + "-" + std::to_string(groups[1]);
        EXPECT_EQ(run({"pealtone", code.c_str(), "/nonexistent/bell.wav", "-nocomplain"}), "0");
        EXPECT_EQ(clock.now, silent_duration_ms(groups)) << code;
    }
}

TEST(WaitWithIdle, IdlesThroughoutAndStopsEarlyWhenAsked) {
    CountingClock clock;
    int idles = 0;
    wait_with_idle(95, [&] { ++idles; });
    EXPECT_EQ(clock.now, 95);
    EXPECT_GE(idles, 10) << "idle runs at least every ten milliseconds";
    clock.now = 0;
    wait_with_idle(1000, [&] { ++idles; }, [&] { return clock.now >= 30; });
    EXPECT_EQ(clock.now, 30);
}

TEST(Headless, ScreenSizeSettings) {
    struct Case {
        const char *text;
        bool ok;
        int w, h;
    } cases[] = {{"1280x720", true, 1280, 720}, {"1920X1080", true, 1920, 1080}, {"640", false, 0, 0},
                 {"x720", false, 0, 0},         {"12a0x720", false, 0, 0},       {"0x720", false, 0, 0},
                 {"1280x", false, 0, 0}};
    for (const Case &c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(parse_screen_size(c.text, &w, &h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
    EXPECT_EQ(screenshot_name("shot-%d.png", 7), "shot-7.png");
    EXPECT_EQ(screenshot_name("shot.png", 7), "shot.png");
}

TEST(Headless, FastWaitSetting) {
    struct Case {
        const char *text;
        int speedup;
    } cases[] = {{"20", 20}, {"1", 1}, {"1000", 1000}, {"1001", 1}, {"0", 1}, {"-5", 1}, {"2x", 1}, {"", 1}, {nullptr, 1}};
    for (const Case &c : cases) EXPECT_EQ(parse_speedup(c.text), c.speedup) << (c.text ? c.text : "(unset)");
    EXPECT_EQ(scaled_wait_ms(1000, 20), 50);
    EXPECT_EQ(scaled_wait_ms(20, 20), 1);
    EXPECT_EQ(scaled_wait_ms(1000, 1), 1000);
    EXPECT_EQ(scaled_wait_ms(-3, 1), 0);
}

TEST(Headless, SmallerScreenGivesSmallerGrid) {
    setenv("ZEMLO_WIN_HEADLESS", "1024x600", 1);
    Session s;
    ASSERT_TRUE(s.create());
    EXPECT_EQ(s.screen().columns(), 128);
    EXPECT_EQ(s.screen().rows(), 50);
}
