// Bell codes and window keys.
#include <gtest/gtest.h>

#include <SDL.h>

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
                 {"21", false, {}},          {"2 3", false, {}},     {"9999999999", false, {}}};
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
