// The help file reader on the console model: which lines a topic shows, in
// which colours, and what find lists.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "engine/zemlo.h"
#include "incw/console.h"
#include "platform/console_io.h"
#include "syscommands/helpfile.h"
#include "tests/unit/test_interp.h"

namespace {

// The "first" topic holds three blocks (red, a link, code), each closed by its own "..end"; the
// fourth "..end" closes no block and so ends the topic. The line after it belongs to no topic and
// must never turn up. "..END" checks that markup is read without regard to case.
const char kHelp[] =
    ".first\r\n"
    "First topic title\r\n"
    "..red\r\n"
    "red line with keyword\r\n"
    "..end\r\n"
    "grey again\r\n"
    "..a somewhere\r\n"
    "linked line\r\n"
    "..end\r\n"
    "..code\r\n"
    "set x [llength {a b}]\r\n"
    "..end\r\n"
    "see also: keyword\r\n"
    "..end\r\n"
    "outside any topic keyword\r\n"
    ".Second Topic\r\n"
    "\tsecond title, keyword\r\n"
    "a line that is very long and holds the keyword twice: keyword keyword keyword keyword\r\n"
    "..END\r\n"
    ".empty\r\n"
    "..end\r\n";

// Gives each test its own temporary folder with a fresh copy of the help text. The path is a
// member, so a test can point search() at another file, but it must set it back for TearDown to
// delete the real one.
class HelpFile : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/helpfile_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        path = folder + "/zemlo.man";
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs(kHelp, f);
        fclose(f);
        console_open(0);
    }
    void TearDown() override {
        // The file goes first because rmdir only removes an empty folder. A test that has already
        // deleted the file just makes this call fail, and the result is not checked.
        remove(path.c_str());
        rmdir(folder.c_str());
        InterpTest::TearDown();
    }
    // Runs one lookup and hands back what it wrote to stdout. With find 0 the result is 1 for a
    // topic shown and 0 for none; with find 1 it is the number of topics listed. Both give -1 when
    // the file cannot be found.
    int search(const char *topic, int find, std::string *printed) {
        testing::internal::CaptureStdout();
        int r = zemloHelpFileSearch(&interp, path.c_str(), topic, find, 1, 15);
        fflush(stdout);
        *printed = testing::internal::GetCapturedStdout();
        return r;
    }
    // The row y of the screen (1-based) and the attribute of its first cell.
    static std::string row(int y, int *attr = nullptr) {
        // The cells are read straight from the model, so printed text has to be brought into it
        // first. They lie row after row: on an 80-column screen, row 3 starts at cell 2 * 80 + 0 =
        // 160.
        console_sync();
        ConsoleModel &m = console_state();
        std::string s;
        for (int x = 0; x < m.width; x++) s += static_cast<char>(m.cells[static_cast<size_t>((y - 1) * m.width + x)].ch);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        if (attr) *attr = m.cells[static_cast<size_t>((y - 1) * m.width)].attr;
        return s;
    }
    std::string folder, path;
};

TEST_F(HelpFile, TopicShowsItsLinesInTheirColours) {
    std::string out;
    // The topic is asked for in capitals and with trailing white space, and still has to match
    // ".first".
    ASSERT_EQ(search("FIRST \t", 0, &out), 1);
    int attr = 0;
    EXPECT_EQ(row(1, &attr), "First topic title");
    // 62 is 0x3E, yellow on cyan, with the background in the high four bits and the text colour in
    // the low four.
    EXPECT_EQ(attr, 62) << "the first line is the title bar";
    EXPECT_EQ(row(2, &attr), "red line with keyword");
    EXPECT_EQ(attr, 12);
    EXPECT_EQ(row(3, &attr), "grey again");
    EXPECT_EQ(attr, 7);
    EXPECT_EQ(row(4), "linked line") << "a link block's end does not end the topic";
    EXPECT_EQ(row(5), "set x [llength {a b}]");
    EXPECT_EQ(row(6), "see also: keyword");
    EXPECT_EQ(row(7), "") << "the topic ends at an end that closes nothing";
    EXPECT_EQ(out.find("outside"), std::string::npos);
    EXPECT_EQ(out.find(".."), std::string::npos) << "markup lines are never printed";
    // The colours set for the topic must not leak into whatever is printed next.
    EXPECT_EQ(get_text_attr(), 7);
}

TEST_F(HelpFile, TopicKeysAndMisses) {
    std::string out;
    EXPECT_EQ(search("second topic", 0, &out), 1);
    EXPECT_EQ(row(1), "  second title, keyword") << "TABs become two blanks";
    EXPECT_EQ(search("empty", 0, &out), 1);
    EXPECT_EQ(out, "");
    // Part of a topic's name is not enough, although ".Second Topic" begins with this word. An
    // empty topic that exists, as above, is still found and returns 1 with no text.
    EXPECT_EQ(search("second", 0, &out), 0);
    EXPECT_EQ(search("", 0, &out), 0);
    path = folder + "/missing.man";
    EXPECT_EQ(search("first", 0, &out), -1);
    EXPECT_EQ(search("first", 1, &out), -1);
    // TearDown removes whatever path names, so without this the real file would stay behind and
    // keep rmdir from removing the folder.
    path = folder + "/zemlo.man";
}

TEST_F(HelpFile, FindListsEachTopicOnce) {
    std::string out;
    console_clear(' ', -1);
    // The quotes around the word are dropped and its case is ignored. Both topics hold the word on
    // more than one line, yet each is listed once, with its first matching line, and the line
    // outside any topic is not counted.
    ASSERT_EQ(search("\"KEYWORD\"", 1, &out), 2);
    int attr = 0;
    EXPECT_EQ(row(1, &attr), "Topic                     Text");
    EXPECT_EQ(attr, 62);
    EXPECT_EQ(row(3), "first                     red line with keyword");
    EXPECT_EQ(row(4), "Second Topic              second title, keyword");
    EXPECT_EQ(row(5), "");
    console_sync();
    EXPECT_EQ(console_state().cells[static_cast<size_t>(2 * 80)].attr, 15) << "topic column in white";
    EXPECT_EQ(search("nowhere", 1, &out), 0);
    EXPECT_EQ(search("llength", 1, &out), 1) << "code lines count as text";
}

TEST_F(HelpFile, CommandsReportMissingFileAndTopic) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The commands look for zemlo.man in the working directory, so the test has to move into the
    // folder that holds it.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("help nope  "), 0);
    EXPECT_EQ(run("help"), 0);
    std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("Help topic 'nope' not found\r\n"), std::string::npos);
    EXPECT_NE(shown.find(" Useful Commands:\r\n"), std::string::npos);
    remove(path.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("help first"), 0);
    EXPECT_EQ(run("find first"), 0);
    EXPECT_EQ(run("gotoxy --help"), 0) << "the arity reporter shows the command's help";
    shown = testing::internal::GetCapturedStdout();
    // Going back comes before the checks, so a failed one cannot leave later tests in a folder
    // that TearDown is about to remove.
    ASSERT_EQ(chdir(old), 0);
    EXPECT_NE(shown.find("Help file 'zemlo.man' not found\r\n Help topics containing keyword 'first'"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("\r\nFound -1 topic(s)\r\nHelp file 'zemlo.man' not found\r\n"), std::string::npos) << shown;
}

}  // namespace
