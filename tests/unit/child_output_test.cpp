// A spawned child's output: read in large pieces and escaped in place, with
// the NUL rule of its 4 KiB pieces, stopped at a limit (here a small one, so
// that no test has to push gigabytes through a pipe), and handed to the
// result or the variable.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <regex>
#include <string>

#include "engine/core/value_limits.h"
#include "syscommands/child_output.h"
#include "syscommands/processes.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/test_interp.h"

namespace {

struct Read {
    bool fits;
    std::string text;
    size_t size;
};

Read read_all(const std::vector<std::string> &argv, size_t limit, bool echo = false) {
    ChildProcess child;
    std::string error;
    EXPECT_TRUE(child_launch(argv, CHILD_OUTPUT_PIPE, false, &child, &error)) << error;
    ChildOutputText out;
    const bool fits = read_child_output(&child, echo, limit, out);
    child_close_output(&child);
    const size_t size = out.size;
    std::string text;
    if (fits) {
        char *block = out.release();
        text.assign(block);
        free(block);
    }
    return {fits, text, size};
}

std::string escaped(const std::string &raw) {
    std::string out;
    for (char c : raw) {
        if (std::string("\\$[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

TEST(ChildOutput, ALongOutputIsEscapedAcrossItsReads) {
    // Three megabytes with marked bytes everywhere, runs of them and long
    // stretches of none, so that reads and pieces end beside and inside them.
    std::string raw;
    for (size_t i = 0; raw.size() < 3000000; i++) {
        raw += "line " + std::to_string(i) + " {a}[b]\\$c ";
        if (i % 97 == 0) raw += std::string(5000 + i % 3000, 'x');
        if (i % 89 == 0) raw += "}}}}[[[[\\\\\\$$$$";
        raw += '\n';
    }
    TempDir dir;
    const std::string file = dir.write("out.txt", raw);
    const Read r = read_all({"cat", file}, ZEMLO_VALUE_MAX);
    EXPECT_TRUE(r.fits);
    EXPECT_EQ(r.size, escaped(raw).size());
    EXPECT_TRUE(r.text == escaped(raw)) << "the escaped text differs";
}

TEST(ChildOutput, EachPieceIsKeptUpToItsFirstNul) {
    TempDir dir;
    const std::string a4096(4096, 'a');
    const struct {
        std::string bytes;
        std::string kept;
    } cases[] = {
        {std::string("ab\0cd", 5), "ab"},
        {std::string("\0xyz", 4), ""},
        {std::string("x{\0}", 4), "x\\{"},
        // The second piece begins with NUL and is dropped whole.
        {a4096 + std::string("\0bc", 3), a4096},
        // It ends at its NUL; the first piece is whole.
        {a4096 + std::string("b$\0c", 4), a4096 + "b\\$"},
    };
    for (const auto &c : cases) {
        const Read r = read_all({"cat", dir.write("nul.bin", c.bytes)}, ZEMLO_VALUE_MAX);
        EXPECT_TRUE(r.fits);
        EXPECT_EQ(r.text, c.kept) << c.bytes.size() << " bytes";
    }
}

TEST(ChildOutput, ReadingStopsPastTheLimit) {
    const struct {
        std::vector<std::string> argv;
        size_t limit;
        bool fits;
        size_t size;
    } cases[] = {
        {{"printf", "0123456789"}, 10, true, 10},
        {{"printf", "0123456789"}, 9, false, 10},
        {{"printf", "{}"}, 4, true, 4},
        {{"printf", "{}"}, 3, false, 4},
        {{"true"}, 0, true, 0},
    };
    for (const auto &c : cases) {
        const Read r = read_all(c.argv, c.limit);
        EXPECT_EQ(r.fits, c.fits) << c.argv[1] << " under " << c.limit;
        EXPECT_EQ(r.size, c.size) << c.argv[0] << " under " << c.limit;
    }
    // A child that writes without end: reading stops within the piece that
    // passed the limit, and closing the pipe ends the child.
    const Read r = read_all({"yes"}, 100000);
    EXPECT_FALSE(r.fits);
    EXPECT_GT(r.size, 100000u);
    EXPECT_LE(r.size, 100000u + 4096u);
}

// The command itself, handed a limit of a thousand characters.
class SpawnCommand : public QuietInterpTest {
protected:
    void SetUp() override {
        QuietInterpTest::SetUp();
        ASSERT_EQ(zemloDeleteCommand(&interp, "spawn"), 1);
        ASSERT_EQ(zemloRegisterCommand(&interp, "spawn", zemloCommandSpawn, &limit, 0), 0);
    }
    size_t limit = 1000;
};

TEST_F(SpawnCommand, OutputPastTheLimitIsRefusedAndTheVariableLeftAlone) {
    ASSERT_EQ(run("set out kept"), 0);
    // One write of 1001 bytes arrives in one piece.
    expect_failure("spawn out printf %1001s x", 1,
                   "spawn: Output too long (1001 characters, at most 1000) at level 0 in root\r\n");
    ASSERT_EQ(run("set ::errorMsg {}"), 0);
    EXPECT_EQ(run("spawn out yes"), 1);
    const std::regex endless("spawn: Output too long \\(\\d+ characters, at most 1000\\) at level 0 in root\r\n");
    EXPECT_TRUE(std::regex_match(message(), endless)) << message();
    expect_all({{"set out", "kept"}, {"string length [spawn - printf %1000s x]", "1000"}});
}

TEST_F(SpawnCommand, TheOutputReachesEveryKindOfTarget) {
    expect_all({
        {"spawn v printf {a$b}", "4"},
        {"set v", "a\\$b"},
        {"spawn - printf {[x]}", "\\[x\\]"},
        {"proc p {} {upvar 1 target t; spawn t printf up}; p; set target", "up"},
        {"set g 1; proc q {} {global g; spawn g printf gl; set g}; q", "gl"},
        {"set g", "gl"},
        {"spawn e true; string length $e", "0"},
    });
}

}  // namespace
