// Console commands on the process's own console model. Standard output is no
// terminal under the test runner: the console is 80 x 24, cells can be read
// back, and keys come only from the key queue.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/zemlo.h"
#include "incw/console.h"
#include "platform/console_io.h"
#include "platform/keys.h"
#include "tests/unit/test_interp.h"

namespace {

// Runs scripts against the one console model of the process, then reads back its cells, attribute
// and cursor. That state outlives a test, so SetUp has to wipe it.
class ConsoleCommands : public QuietInterpTest {
protected:
    void SetUp() override {
        QuietInterpTest::SetUp();
        // With stdin at end of file, a key can come only from push, and a script that finds the
        // queue empty cannot hang on a real terminal.
        ASSERT_NE(freopen("/dev/null", "r", stdin), nullptr);
        console_open(0);
        fflush(stdout);
        console_clear(' ', -1);
        while (crt_kbhit()) crt_getch();
    }
    // Queues the codes in order. An extended key takes two entries, its prefix and then its code.
    void push(std::initializer_list<int> keys) {
        for (int k : keys) console_key_push(k);
    }
    // Runs a script that must succeed and returns its result. The flush sends out text still
    // buffered by stdio, so that cells read next include it.
    std::string ok(const std::string &script) {
        EXPECT_EQ(run(script), 0) << script;
        fflush(stdout);
        return result();
    }
    // Takes 1-based coordinates, as gotoxy does, and syncs before reading. At width 80, cell (80,
    // 24) is index 23 * 80 + 79 = 1919, the last one. Nothing checks the range, so callers must
    // stay on the screen.
    static ConsoleCell cell(int x, int y) {
        console_sync();
        ConsoleModel &m = console_state();
        return m.cells[static_cast<size_t>((y - 1) * m.width + (x - 1))];
    }
    // Narrows each cell to a byte, so frame characters compare with literals such as "\xC9".
    static std::string row(int y, int from, int n) {
        std::string s;
        for (int x = from; x < from + n; x++) s += static_cast<char>(cell(x, y).ch);
        return s;
    }
};

TEST_F(ConsoleCommands, InkeyNeverWaits) {
    EXPECT_EQ(ok("inkey"), "0");
    push({27});
    EXPECT_EQ(ok("inkey"), "27");
    push({224, 72});
    EXPECT_EQ(ok("inkey"), "224");
    EXPECT_EQ(ok("inkey"), "72") << "the second code of an extended key comes next";
    push({'a', 'b'});
    // The flushing call gives an empty result, not a key code, even with keys queued.
    EXPECT_EQ(ok("inkey -flush"), "");
    EXPECT_EQ(ok("inkey"), "0") << "-flush empties the queue";
}

TEST_F(ConsoleCommands, GetkeyFoldsAndWaitsEndAsEsc) {
    struct Case {
        int key;
        const char *script, *result;
    };
    // Case is folded before the key becomes a number, so 'a' gives 65. With both options -lower
    // wins, a digit passes unchanged, and key 0 gives empty text.
    const Case cases[] = {
        {'a', "getkey -integer -upper", "65"},  {'A', "getkey -lower", "a"},
        {'A', "getkey -upper -lower", "a"},     {'q', "getkey", "q"},
        {'5', "getkey -integer -upper", "53"},  {0, "getkey", ""},
    };
    for (const Case &c : cases) {
        push({c.key});
        EXPECT_EQ(ok(c.script), c.result) << c.script;
    }
    // This counts on each case above having used up its key.
    EXPECT_EQ(ok("getkey -integer"), "27") << "without a terminal no key can come: Esc";
}

TEST_F(ConsoleCommands, WaitkeyAndPause) {
    push({'x'});
    // The 'x' survives this call, which is why the next one can return 120.
    EXPECT_EQ(ok("waitkey 50"), "0") << "a limit below 100 ms looks at no key";
    EXPECT_EQ(ok("waitkey 200"), "120");
    EXPECT_EQ(ok("waitkey -100"), "0");
    push({'k'});
    EXPECT_EQ(ok("pause -q"), "");
    EXPECT_EQ(ok("inkey"), "107") << "pause -q leaves the key waiting";
    push({'k'});
    EXPECT_EQ(ok("pause {Go on}"), "");
    EXPECT_EQ(ok("inkey"), "0") << "pause takes a key";
    // The prompt starts at the top left because SetUp cleared the screen and nothing was printed
    // since.
    EXPECT_EQ(row(1, 1, 5), "Go on");
}

TEST_F(ConsoleCommands, InputFieldEndings) {
    struct Case {
        std::vector<int> keys;
        const char *script, *result, *code;
    };
    // The initial text is cut to the field width, and 'x' typed into the full field is dropped.
    // Enter gives 13, but 10 once the field has been emptied. The pair 0, 68 ends as Esc does,
    // with 27; 0, 59 gives code 0 and discards the "ab".
    const Case cases[] = {
        {{'x', 13}, "input 5 abcdefgh -var k", "abcde", "13"},
        {{8, 8, 'Z', 9}, "input 10 abc -var k", "aZ", "9"},
        {{8, 8, 8, 13}, "input 10 abc -var k", "", "10"},
        {{27}, "input -var k", "", "27"},
        {{0, 68}, "input 4 -var k", "", "27"},
        {{0, 59}, "input 4 ab -var k", "", "0"},
        {{'s', 'e', 13}, "input 8 -password -f yellow -b 1 -var k", "se", "13"},
    };
    for (const Case &c : cases) {
        // All keys are queued before the script runs, since input reads them while it runs.
        for (int k : c.keys) console_key_push(k);
        EXPECT_EQ(run(c.script), 0) << c.script;
        // Checked before "set k", which replaces the interpreter's result.
        EXPECT_EQ(result(), c.result) << c.script;
        ASSERT_EQ(run("set k"), 0);
        EXPECT_EQ(result(), c.code) << c.script;
    }
    // The case with -f and -b must not leave its colours behind.
    EXPECT_EQ(get_text_attr(), 7);
}

TEST_F(ConsoleCommands, TextcolorAndCls) {
    struct Case {
        const char *script;
        int attr;
    };
    // The order matters: a colour left out or given as "-" keeps its value from the case before.
    // The background is the high four bits, so 14 on 1 is 0x1E, and red then makes 0x1C. For 300
    // the excess bits spill over: 300 * 16 + 300 is 0x13EC, whose low byte is 0xEC.
    const Case cases[] = {
        {"textcolor 14 1", 0x1E}, {"textcolor red", 0x1C}, {"textcolor - green", 0xAC},
        {"textcolor white -", 0xAF}, {"textcolor", 7},    {"textcolor 300 300", 0xEC},
    };
    for (const Case &c : cases) {
        ok(c.script);
        EXPECT_EQ(get_text_attr(), c.attr) << c.script;
    }
    ok("textcolor 15 4; cls * 12");
    EXPECT_EQ(cell(1, 1).ch, '*');
    EXPECT_EQ(cell(80, 24).attr, 12);
    EXPECT_EQ(get_text_attr(), 7) << "cls leaves the normal attribute";
    ok("puts -nonewline abc; cls");
    EXPECT_EQ(cell(1, 1).ch, ' ');
    EXPECT_EQ(cell(1, 1).attr, 0) << "a plain cls clears to black";
    EXPECT_EQ(where_x(), 1);
}

TEST_F(ConsoleCommands, CursorAndLines) {
    // A lands on the first cell too, where B overwrites it; otherwise it could show up in the
    // second.
    ok("gotoxy 0 0; puts -nonewline A; gotoxy 1 1; puts -nonewline B; gotoxy 5 3; puts -nonewline C");
    EXPECT_EQ(row(1, 1, 2), "B ");
    EXPECT_EQ(cell(5, 3).ch, 'C');
    EXPECT_EQ(run("gotoxy 5"), 6);
    // A negative count moves down by its size: from row 5 to 5 + 3 = 8.
    ok("gotoxy 1 5; newline -3");
    EXPECT_EQ(where_y(), 8);
    // A count of 0 moves nothing, so only the second newline shows.
    ok("newline 0; newline");
    EXPECT_EQ(where_y(), 9);
    ok("gotoxy 1 10; puts -nonewline abcdef; gotoxy 3 10; clreol");
    EXPECT_EQ(row(10, 1, 6), "ab    ");
}

TEST_F(ConsoleCommands, BoxFrames) {
    // The arguments are column, row, width and height: this frame covers columns 2 to 5 and rows 2
    // to 4.
    ok("box 2 2 4 3 yellow 1");
    EXPECT_EQ(row(2, 2, 4), "\xC9\xCD\xCD\xBB");
    EXPECT_EQ(row(3, 2, 4), "\xBA  \xBA");
    EXPECT_EQ(row(4, 2, 4), "\xC8\xCD\xCD\xBC");
    EXPECT_EQ(cell(3, 3).attr, 0x1E);
    EXPECT_EQ(get_text_attr(), 7);

    // A width of 1 draws a bare vertical line with no corners, here rows 10 to 14; a height of 1
    // likewise gives a horizontal one.
    ok("box 1 10 1 5");
    for (int y = 10; y < 15; y++) EXPECT_EQ(cell(1, y).ch, 0xBA);
    EXPECT_EQ(cell(1, 15).ch, ' ');
    ok("box 3 10 10 1 -single");
    EXPECT_EQ(row(10, 3, 10), std::string(10, '\xC4'));
    ok("box 20 10 3 3 -solid");
    EXPECT_EQ(row(10, 20, 3), "\xDB\xDB\xDB");
    EXPECT_EQ(row(11, 20, 3), "\xDB \xDB");

    // X stands at (31, 11), the only inside cell of a 3 x 3 box at (30, 10).
    ok("gotoxy 31 11; puts -nonewline X; box 30 10 3 3 -nofill -single");
    EXPECT_EQ(row(11, 30, 3), "\xB3X\xB3") << "-nofill leaves the inside";
    ok("cls; box 1 1 300 3");
    EXPECT_EQ(cell(80, 1).ch, 0xCD) << "a box wider than the screen runs on";
    EXPECT_EQ(cell(1, 2).ch, 0xBA);
    EXPECT_EQ(run("box 1 1 1"), 6);
}

TEST_F(ConsoleCommands, ConsoleSubcommands) {
    // Errors leave the result empty; their message is checked instead.
    struct Case {
        const char *script;
        int code;
        const char *text;
    };
    // Cases run in order: get_title reads what set_title stored, and hidecursor comes last of the
    // cursor cases for the check after the loop. Subcommand names ignore case. A wrong argument
    // count gives code 6 in some cases, while others fail with code 1 and the console's own
    // message.
    const Case cases[] = {
        {"console HIDE", 0, "1"},
        {"console show", 0, "1"},
        {"console Minimize", 0, "1"},
        {"console set_title {Signal box}", 0, "1"},
        {"console get_title", 0, "Signal box"},
        {"console showcursor", 0, "0"},
        {"console hidecursor", 0, "0"},
        {"console width", 0, "80"},
        {"console height", 0, "24"},
        {"console move 10 10", 0, "1"},
        {"gotoxy 7 3; console curx", 0, "7"},
        {"gotoxy 7 3; console cury", 0, "3"},
        {"textcolor 14 1; console attribute", 0, "30"},
        {"console set_title", 1, "console: Invalid command 'set_title'\r\n"},
        {"console scroll 1 1 10", 1, "console: Invalid command 'scroll'\r\n"},
        {"console frobnicate", 1, "console: Invalid command 'frobnicate'\r\n"},
        {"console move", 1, "console move: Invalid command at level 0 in root\r\n"},
        {"console", 6, "Wrong number of arguments"},
        {"console size 5", 6, "Wrong number of arguments"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.script), c.code) << c.script;
        if (c.code == 0) {
            EXPECT_EQ(result(), c.text) << c.script;
        } else {
            // Reading the variable with set brings the message into the result.
            ASSERT_EQ(run("set ::errorMsg"), 0);
            EXPECT_EQ(result(), c.text) << c.script;
        }
    }
    EXPECT_FALSE(console_state().cursor_visible);
    // The table leaves attribute 0x1E; this puts back 7.
    ok("textcolor");
    EXPECT_EQ(ok("console buffer 100000 100000"), "0") << "a buffer no console can hold is refused";
    EXPECT_EQ(ok("console buffer 100 30; console width"), "100");
    // A size of 0 is raised to 1.
    EXPECT_EQ(ok("console size 0 0; console height"), "1");
    // Later tests count on 80 x 24, so the size must be restored.
    EXPECT_EQ(ok("console size 80 24; console width"), "80");
}

TEST_F(ConsoleCommands, ScreenTextAndColoursRoundTrip) {
    ok("textcolor 10 4; puts -nonewline hello; textcolor");
    EXPECT_EQ(ok("console get_text"), "hello");
    std::string saved = ok("console get_attributes -wrap 0");
    EXPECT_EQ(saved.find('\n'), std::string::npos);
    std::string wrapped = ok("console get_attributes");
    EXPECT_NE(wrapped.find("\r\n"), std::string::npos) << "lines of 78 characters by default";
    // Clearing sets the attributes to 0, so the values checked below can come only from the saved
    // text.
    ok("cls");
    EXPECT_EQ(cell(1, 1).attr, 0);
    // Stored directly as a variable, the saved text is never parsed as script.
    ASSERT_EQ(set_var(&interp, "saved", saved.c_str()), 0);
    // The result counts the cells set: 80 * 24 = 1920.
    EXPECT_EQ(ok("console set_attributes $saved"), "1920");
    // Foreground 10 on background 4; the cell after "hello" has the normal 7 again.
    EXPECT_EQ(cell(1, 1).attr, 0x4A);
    EXPECT_EQ(cell(6, 1).attr, 7);
    EXPECT_EQ(ok("console set_attributes {!!}"), "0");
    EXPECT_EQ(run("console set_attributes"), 1);
}

}  // namespace
