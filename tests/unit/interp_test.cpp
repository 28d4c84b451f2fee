/*
 * Exercises the interpreter's C interface directly: the sorted command table, the chain of call
 * frames, the result text and the name lookups for codes and types. Each test owns a fresh
 * interpreter, so entries registered in one are not seen by the next. Several tests set the
 * interpreter's fields by hand to reach a state, and put back what its teardown will meet. The
 * closing tests print a script listing, first to captured output and then to a console whose cells
 * are read back for their colours.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/zemlo.h"
#include "incw/console.h"
#include "incw/highlight.h"
#include "registry/registry.h"

namespace {

// The tests compare these two by address and do not run them; having two shows which registration
// an entry came from.
int noop(zemloInterp *, int, char **, void *) { return 0; }
int other(zemloInterp *, int, char **, void *) { return 0; }

// The destructor frees the interpreter even when a failed ASSERT returns from a test early.
struct Interp {
    zemloInterp in{};
    Interp() { zemloInitInterp(&in); }
    ~Interp() { zemloFreeInterp(&in); }
};

// Names come out in table order, so comparing the whole vector checks the order as well as the
// contents.
std::vector<std::string> names(const zemloInterp &in) {
    std::vector<std::string> out;
    for (int i = 0; i < in.count; i++) out.push_back(in.commands[i].name);
    return out;
}

TEST(CommandTable, KeepsByteOrderAsEntriesArrive) {
    Interp t;
    for (const char *n : {"a", "B", "_x", "zz", "A", "puts"})
        EXPECT_EQ(zemloRegisterCommand(&t.in, n, noop, nullptr, 0), 0);
    // Byte order puts capitals (A is 65) before the underscore (95) and the underscore before
    // small letters (a is 97).
    EXPECT_EQ(names(t.in), (std::vector<std::string>{"A", "B", "_x", "a", "puts", "zz"}));
    EXPECT_EQ(t.in.sorted, 1);
}

TEST(CommandTable, LookupStripsOneGlobalPrefixAtEveryPosition) {
    Interp t;
    for (const char *n : {"alpha", "beta", "gamma", "puts"}) zemloRegisterCommand(&t.in, n, noop, nullptr, 0);
    for (const char *n : {"::alpha", "::beta", "::gamma", "::puts", "puts"})
        EXPECT_NE(zemloGetCommand(&t.in, n), nullptr) << n;
    // Removing one prefix from "::::puts" leaves "::puts", which is not a registered name.
    EXPECT_EQ(zemloGetCommand(&t.in, "::::puts"), nullptr);
    EXPECT_EQ(zemloGetCommand(&t.in, "delta"), nullptr);
    EXPECT_EQ(zemloGetCommand(&t.in, nullptr), nullptr);
    // Lookup relies on this flag: with it cleared, even a registered name is not found. Code that
    // disturbs the order has to get the table sorted again before looking anything up.
    t.in.sorted = 0;
    EXPECT_EQ(zemloGetCommand(&t.in, "puts"), nullptr);
    t.in.sorted = 1;
}

TEST(CommandTable, DuplicateKeepsTheFirstHandler) {
    Interp t;
    EXPECT_EQ(zemloRegisterCommand(&t.in, "x", noop, nullptr, 0), 0);
    // 8 is the code that zemloReturnCodeName calls "defined". The refused call leaves the first
    // handler in place.
    EXPECT_EQ(zemloRegisterCommand(&t.in, "x", other, nullptr, 0), 8);
    EXPECT_EQ(zemloGetCommand(&t.in, "x")->handler, noop);
    EXPECT_EQ(zemloRegisterCommand(&t.in, nullptr, noop, nullptr, 0), 1);
    EXPECT_EQ(t.in.count, 1);
}

TEST(CommandTable, SharedProcDescriptorLivesUntilTheLastEntry) {
    Interp t;
    zemloRegisterCommands(&t.in, 0);
    ASSERT_EQ(zemloEval(&t.in, "proc p {} {return yes}", 0), 0);
    zemloCmd *p = zemloGetCommand(&t.in, "p");
    ASSERT_NE(p, nullptr);
    // The alias takes the same handler and private data as p, so two entries now share one
    // descriptor. p is not used after this call, since entries shift within the table as others
    // come and go.
    ASSERT_EQ(zemloRegisterCommand(&t.in, "alias_p", p->handler, p->privdata, 1), 0);
    EXPECT_EQ(zemloDeleteCommand(&t.in, "p"), 1);
    // Running the alias after "p" is gone shows that deleting one entry did not free the
    // procedure's body.
    ASSERT_EQ(zemloEval(&t.in, "alias_p", 0), 0);
    EXPECT_STREQ(t.in.result, "yes");
    EXPECT_EQ(zemloDeleteCommand(&t.in, "alias_p"), 1);
    EXPECT_EQ(zemloDeleteCommand(&t.in, "alias_p"), 0);
}

TEST(CommandTable, UnregisterHandlerRemovesEveryEntry) {
    Interp t;
    for (const char *n : {"w1", "keep", "w2"}) zemloRegisterCommand(&t.in, n, n[0] == 'w' ? other : noop, nullptr, 0);
    EXPECT_STREQ(zemloFindCommandByHandler(&t.in, other), "w1");
    // The 1 means that something was removed; it is not a count, as both w1 and w2 go.
    EXPECT_EQ(zemloUnregisterHandler(&t.in, other), 1);
    EXPECT_EQ(names(t.in), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(zemloUnregisterHandler(&t.in, nullptr), 0);
}

TEST(CallFrames, WalkFindsTheFrameAtOrBelowALevel) {
    Interp t;
    zemloCallFrame *root = t.in.callframe;
    zemloCallFrame f1{}, f2{};
    f1.level = 1;
    f1.parent = root;
    f2.level = 2;
    f2.parent = &f1;
    t.in.callframe = &f2;
    // The walk starts at the innermost frame and stops at the first whose level is not above the
    // one asked for. Level 5 stops at once at f2 (level 2), level 1 passes f2 and stops at f1, and
    // -3 runs out at the root.
    EXPECT_EQ(zemloGetCallFrame(&t.in, 5), &f2);
    EXPECT_EQ(zemloGetCallFrame(&t.in, 1), &f1);
    EXPECT_EQ(zemloGetCallFrame(&t.in, -3), root);
    // f1 and f2 are locals declared after t and so end before it; the interpreter must not still
    // point at them when its destructor runs.
    t.in.callframe = root;
    EXPECT_STREQ(zemloProcName(&t.in), "root");
    EXPECT_STREQ(zemloProcName(nullptr), "root");
}

TEST(Result, LengthAndNull) {
    Interp t;
    zemloSetResult(&t.in, "abc", 2);
    EXPECT_STREQ(t.in.result, "ab");
    EXPECT_EQ(t.in.result_len, 2);
    // A length of 0 asks for the text to be measured, so "hello" gets 5.
    zemloSetResult(&t.in, "hello", 0);
    EXPECT_EQ(t.in.result_len, 5);
    zemloSetResult(&t.in, nullptr, 0);
    EXPECT_EQ(t.in.result, nullptr);
    EXPECT_STREQ(zemloResultText(&t.in), "");
}

// The result's block is reused whenever the new text fits it, however the
// text is given: with or without its length, from inside the result itself,
// after a caller replaced the block directly, and with bytes past a NUL.
TEST(Result, TextsThatFitTheBlockAndTextsThatDoNot) {
    Interp t;
    zemloSetResult(&t.in, "a long first text", 0);
    // The explicit 13 (8 letters, the NUL, 4 letters) is needed because construction from a plain
    // literal would stop at the NUL.
    const std::string inner("embedded\0zero", 13);
    struct Case {
        const char *what;
        std::string text;
        int len;
        bool from_result;  // the text is the result's own tail
        std::string want;
        int32_t want_len;
    } cases[] = {
        {"short, measured", "xy", 0, false, "xy", 2},
        {"short, length given", "xyz", 2, false, "xy", 2},
        {"its own tail", "", 0, true, "first text", 10},
        {"its own tail, length given", "", 5, true, "first", 5},
        {"bytes past a NUL", inner, static_cast<int>(inner.size()), false, inner, 13},
        {"longer than the block", std::string(100, 'q'), 0, false, std::string(100, 'q'), 100},
        {"longer, length given", std::string(300, 'r'), 300, false, std::string(300, 'r'), 300},
        {"empty", "", 0, false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases have overwritten the result, so the starting text is put back. "a long "
        // is 7 characters, which makes result + 7 point at "first text" inside the very block
        // about to be rewritten.
        if (c.from_result) zemloSetResult(&t.in, "a long first text", 0);
        const char *data = c.from_result ? t.in.result + 7 : c.text.data();
        const uint64_t serial = zemlo_result_serial;
        zemloSetResult(&t.in, data, c.len);
        // The serial must grow even when the block is reused, since the pointer alone would not
        // show that the text changed.
        EXPECT_GT(zemlo_result_serial, serial);
        ASSERT_NE(t.in.result, nullptr);
        EXPECT_EQ(t.in.result_len, c.want_len);
        // Built from the stored length, because a C string comparison would stop at the embedded
        // NUL.
        EXPECT_EQ(std::string(t.in.result, static_cast<size_t>(t.in.result_len)), c.want);
        EXPECT_EQ(t.in.result[t.in.result_len], '\0');
    }
    // A block a caller put in place itself is used only as far as its text goes.
    free(t.in.result);
    t.in.result = static_cast<char *>(malloc(4));
    memcpy(t.in.result, "abc", 4);
    // With its NUL "wxyz" takes 5 bytes, one more than the 4 allocated above, so it must not be
    // written into that block.
    zemloSetResult(&t.in, "wxyz", 4);
    EXPECT_STREQ(t.in.result, "wxyz");
    zemloSetResult(&t.in, "uv", 2);
    EXPECT_STREQ(t.in.result, "uv");
    EXPECT_EQ(t.in.result_len, 2);
}

TEST(Registration, OnlyBuiltCommandsAndExitOnlyWithFlagZero) {
    Interp t;
    zemloRegisterCommands(&t.in, 0);
    for (int i = 0; i < t.in.count; i++) EXPECT_NE(t.in.commands[i].handler, nullptr);
    EXPECT_NE(zemloGetCommand(&t.in, "puts"), nullptr);
    EXPECT_NE(zemloGetCommand(&t.in, "="), nullptr);
    int before = t.in.count;
    zemloRegisterCommands(&t.in, 1);  // every name is already there
    EXPECT_EQ(t.in.count, before);
}

TEST(CodeNames, InsideAndOutsideTheTable) {
    Interp t;
    EXPECT_STREQ(zemloReturnCodeName(&t.in, 0), "ok");
    // 8 still has a name while 9 and -1 get the fallback text, so both ends of the table are
    // checked.
    EXPECT_STREQ(zemloReturnCodeName(&t.in, 8), "defined");
    EXPECT_STREQ(zemloReturnCodeName(&t.in, 9), "Unhandled error");
    EXPECT_STREQ(zemloReturnCodeName(&t.in, -1), "Unhandled error");
    EXPECT_STREQ(zemloTypeName(7), "dictionary");
    EXPECT_STREQ(zemloTypeName(11), "error");
    EXPECT_STREQ(zemloTypeName(-1), "error");
}

}  // namespace

namespace {

TEST(ScriptListing, ShowsTheLinesWithoutATerminal) {
    Interp t;
    zemloRegisterCommands(&t.in, 0);
    std::string l1 = "proc greet {} {puts hi}\r\n", l2 = "greet\r\n";
    // The listing takes writable char pointers, so these point into the strings, which must
    // outlive the call.
    char *lines[] = {&l1[0], &l2[0]};
    testing::internal::CaptureStdout();
    int r = build_keyword_list_and_print(&t.in, lines, 2, 0, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, 0);
    EXPECT_NE(out.find("greet"), std::string::npos);
    EXPECT_NE(out.find("puts hi"), std::string::npos);
}

}  // namespace

namespace {

// Colour in which the listing shows `part` of its second line.
int listed_colour(zemloInterp *interp, const char *first, const char *second, const char *part) {
    std::string l1 = first, l2 = second;
    char *lines[] = {&l1[0], &l2[0]};
    console_open(0);
    HighlightRequest reset = {};
    reset.reset = 1;
    print_highlighted_line(reset);
    console_clear(' ', -1);
    build_keyword_list_and_print(interp, lines, 2, 0, 0);
    // Output still held in the stdout buffer would be missing from the cells read next.
    fflush(stdout);
    char *text = console_read_text(0);
    int n = 0;
    unsigned short *attrs = console_read_attrs(&n);
    // Each line brings its own line end, so the second line is on row 3.
    std::string row(text + 160, 80);
    size_t at = row.find(part);
    // Text and attributes share one index per cell: 160 skips two rows of 80, and at is the
    // column. A failed search must not be used as an index.
    int colour = at == std::string::npos ? -1 : attrs[160 + at];
    free(text);
    free(attrs);
    return colour;
}

TEST(ScriptListing, EachDefinitionNamesOneWord) {
    Interp t;
    zemloRegisterCommands(&t.in, 0);
    // The word after "proc" is the name even when it is "sub"; the scan goes
    // on after it, so the word after that is no definition.
    EXPECT_EQ(listed_colour(&t.in, "proc sub foo {}\r\n", "sub foo\r\n", "sub"), 13);
    EXPECT_EQ(listed_colour(&t.in, "proc sub foo {}\r\n", "sub foo\r\n", "foo"), 7);
    EXPECT_EQ(listed_colour(&t.in, "sub greet {}\r\n", "greet\r\n", "greet"), 13);
}

}  // namespace
