// screen, msgbox and doevents on a machine without a display: the screen
// size follows the drawing plug-in's headless setting, and message boxes
// answer with their default button at once.
#include <stdlib.h>

#include "headless_env.h"
#include "incw/message_box.h"
#include "test_interp.h"

namespace {

class NoDisplayTest : public QuietInterpTest {
protected:
    void SetUp() override {
        use_headless_environment();
        QuietInterpTest::SetUp();
    }
    void TearDown() override {
        unsetenv("ZEMLO_WIN_HEADLESS");
        QuietInterpTest::TearDown();
    }
    std::string eval_ok(const std::string &script) {
        EXPECT_EQ(run(script), 0) << script;
        return result();
    }
};

TEST_F(NoDisplayTest, ScreenSizeFollowsTheHeadlessSetting) {
    struct Case {
        const char *setting, *size;
    } cases[] = {
        {"1920x1080", "1920 1080"}, {"800X600", "800 600"},   {"1280x720", "1280 720"},
        // Set, but not a size: the plug-in draws on 1280 x 720 then.
        {"yes", "1280 720"},        {"0x600", "1280 720"},    {"640x", "1280 720"},
        {"99999x5", "1280 720"},    {"12 x 5", "1280 720"},
    };
    for (const Case &c : cases) {
        setenv("ZEMLO_WIN_HEADLESS", c.setting, 1);
        EXPECT_EQ(eval_ok("list [screen width] [screen HEIGHT]"), c.size) << c.setting;
    }
    // Neither headless nor a display: no screen at all.
    setenv("ZEMLO_WIN_HEADLESS", "", 1);
    EXPECT_EQ(eval_ok("list [screen Width] [screen height]"), "0 0");
}

TEST_F(NoDisplayTest, ScreenWords) {
    EXPECT_EQ(run("screen depth"), 1);
    run("set ::errorMsg");
    EXPECT_EQ(result(), "screen depth: Invalid subcommand at level 0 in root\r\n");
    EXPECT_EQ(run("proc p {} {screen size}\np"), 1);
    run("set ::errorMsg");
    EXPECT_EQ(result(), "screen size: Invalid subcommand at level 1 in p\r\n");
    EXPECT_EQ(run("screen"), 6);
    EXPECT_EQ(run("screen width height"), 6);
}

TEST_F(NoDisplayTest, MessageBoxesAnswerWithTheirDefaultButton) {
    struct Case {
        const char *words, *answer;
    } cases[] = {
        {"{Hello}", "1"},                     // OK with the information icon
        {"Hello Title", "1"},
        {"Hello - 36", "6"},                  // Yes/No: Yes
        {"Hello - 260", "7"},    // the second button is the default
        {"Hello - 1", "1"},                   {"Hello - 257", "2"},
        {"Hello - 2", "3"},                   {"Hello - 514", "5"},
        {"Hello - 3", "6"},                   {"Hello - 515", "2"},
        {"Hello - 5", "4"},                   {"Hello - 6", "2"},
        {"Hello - 518", "11"},
        {"Hello - 768", "1"},               // no fourth button: the first
        {"Hello - 7", "0"},                   // no such button set: no box
        {"{} Title", "0"},                    // no text: no box
        {"Hello Title notanumber", "1"},      // flags 0: OK
    };
    // Flags are read as atoi reads them: decimal only (the preprocessor turns
    // a script's hexadecimal literals into decimal ones).
    for (const Case &c : cases) EXPECT_EQ(eval_ok(std::string("msgbox ") + c.words), c.answer) << c.words;
    EXPECT_EQ(run("msgbox"), 6);
}

TEST(MessageBoxLayout, ButtonsDefaultsAndEscape) {
    struct Case {
        unsigned flags;
        std::vector<int> ids;
        int default_index, escape_id;
    } cases[] = {
        {0x10040, {ID_OK}, 0, ID_OK},
        {1, {ID_OK, ID_CANCEL}, 0, ID_CANCEL},
        {0x102, {ID_ABORT, ID_RETRY, ID_IGNORE}, 1, ID_ABORT},
        {0x203, {ID_YES, ID_NO, ID_CANCEL}, 2, ID_CANCEL},
        {0x24, {ID_YES, ID_NO}, 0, ID_NO},
        {0x305, {ID_RETRY, ID_CANCEL}, 0, ID_CANCEL},
        {6, {ID_CANCEL, ID_TRYAGAIN, ID_CONTINUE}, 0, ID_CANCEL},
    };
    for (const Case &c : cases) {
        MessageBoxLayout box;
        ASSERT_TRUE(message_box_layout(c.flags, &box)) << c.flags;
        std::vector<int> ids;
        for (const MessageBoxButton &b : box.buttons) ids.push_back(b.id);
        EXPECT_EQ(ids, c.ids) << c.flags;
        EXPECT_EQ(box.default_index, c.default_index) << c.flags;
        EXPECT_EQ(box.escape_id, c.escape_id) << c.flags;
    }
    MessageBoxLayout box;
    EXPECT_FALSE(message_box_layout(7, &box));
    EXPECT_FALSE(message_box_layout(15, &box));
}

TEST_F(NoDisplayTest, DoeventsTakesACountAndAPause) {
    for (const char *words : {"", "3", "3 -sleep", "-sleep", "-2", "x y -sleep"})
        EXPECT_EQ(run(std::string("doevents ") + words), 0) << words;
}

}  // namespace
