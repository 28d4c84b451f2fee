// dumpmem and the dump of a struct: what they show of live blocks, and that
// an address outside every live block is refused with nothing read or shown.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "engine/zemlo.h"
#include "tests/unit/test_interp.h"

namespace {

class MemoryDump : public QuietInterpTest {
protected:
    std::string value(const char *name) {
        zemloVar *v = zemloGetVar(&interp, name, -1);
        return v && v->val ? v->val : "";
    }
    // The address a variable holds, plus offset, in hexadecimal (width digits at least).
    std::string hex(const char *name, long offset = 0, int width = 1) {
        char buf[32];
        snprintf(buf, sizeof buf, "%0*lx", width, std::stol(value(name)) + offset);
        return buf;
    }
    // Standard output of one script, and its code.
    std::string shown(const std::string &script, int *code) {
        testing::internal::CaptureStdout();
        *code = run(script);
        return testing::internal::GetCapturedStdout();
    }
};

const std::string kDashes = "--------------------------------\r\n";

std::string heading(const std::string &at) {
    return kDashes + "-- Memory Dump at @0x" + at + " --\r\n" + kDashes + "Address  0  1  2  3  4  5  6  7\r\n" + at +
           "\t";
}

TEST_F(MemoryDump, DumpmemShowsLiveBlocksInLinesOfEight) {
    // m: 12 bytes asked for, so a block of 13 (a NUL after them).
    ASSERT_EQ(run("set m [malloc 12]; memset $m x 12; memset [+ $m 1] {\r} 1; memset [+ $m 2] {\n} 1\n"
                  "memset [+ $m 3] \x10 1; memset [+ $m 4] \x0f 1; memset [+ $m 5] \x7f 1; memset [+ $m 6] \x80 1\n"
                  "set v {a b}; set v_at [addressofb v]"),
              0);
    std::string m = hex("m"), m8 = hex("m", 8);
    std::string first = "78 0d 0a 10 0f 7f 80 78   x\x11\xd9\x10.\x7f.x";
    struct {
        std::string words, expected;
    } cases[] = {
        // 12 bytes: the line of the last four ends in blank places, as the block ends after 13.
        {"dumpmem $m 12", heading(m) + first + "\r\n" + m8 + "\t78 78 78 78               xxxx    \r\n" + kDashes},
        // A count is rounded up to whole lines where the block holds them.
        {"dumpmem $m -3", heading(m) + first + "\r\n" + kDashes},
        {"dumpmem $m", heading(m) + first + "\r\n" + kDashes},
        {"dumpmem $m 0", heading(m) + "\r\n" + kDashes},
        // A value buffer: its text and the NUL after it.
        {"dumpmem $v_at 4", heading(hex("v_at")) + "61 20 62 00               a b.    \r\n" + kDashes},
    };
    for (const auto &c : cases) {
        int code = -1;
        EXPECT_EQ(shown(c.words, &code), c.expected) << c.words;
        EXPECT_EQ(code, 0) << c.words;
    }
}

TEST_F(MemoryDump, DumpmemRefusesEveryAddressOutsideALiveBlock) {
    ASSERT_EQ(run("set m [malloc 4]; set past [+ $m 5]; set over $m\n"
                  "set freed [malloc 4]; free $freed\n"
                  "set v abc; set stale [addressofb v]; set v abcdefghijk\n"
                  "set r abc; set gone [addressof r]; unset r"),
              0);
    struct {
        std::string address, count;
    } cases[] = {
        {"0", "8"},  {"-5", "8"},  {"12345", "8"},   {value("past"), "1"},  {value("over"), "6"},
        {value("freed"), "1"}, {value("stale"), "1"}, {value("gone"), "1"}, {"abc", "1"},
    };
    for (const auto &c : cases) {
        std::string words = "dumpmem " + c.address + " " + c.count;
        int code = -1;
        opt_verbose = 1;
        std::string out = shown(words, &code);
        opt_verbose = 0;
        EXPECT_EQ(code, 1) << words;
        std::string message = "\ndumpmem: Invalid memory access at " + c.address + " at level 0 in root\r\n";
        EXPECT_EQ(value("::errorMsg"), message) << words;
        EXPECT_EQ(out.find("Memory Dump"), std::string::npos) << words << ": nothing is shown";
    }
    int code = -1;
    shown("dumpmem", &code);
    EXPECT_EQ(code, 6);
}

// The struct's block is read through the guard: all of it, where the struct
// created it; the addresses shown, the members' among them, are those scripts use.
TEST_F(MemoryDump, StructDumpShowsItsBlock) {
    ASSERT_EQ(run("struct pt {x 4 y 20}; => pt.x abc; => pt.y {hello world}; set rec [addressof pt]"), 0);
    std::string at = value("pt");
    std::string expected = "\r\n struct 'pt' level 0 (0x" + hex("rec") + ") data @" + at + " (0x" + hex("pt") +
                           ")\n \xb3\t24 byte(s), 2 member(s)\r\n"
                           " \xc3 1:'->pt.x'\t=> " + at + " (0x" + hex("pt") + ") 4 byte(s)\r\n"
                           " \xc0 2:'->pt.y'\t=> " + std::to_string(std::stol(at) + 4) + " (0x" + hex("pt", 4) +
                           ") 20 byte(s)\r\n"
                           "\r\n Address    0  1  2  3  4  5  6  7    8  9  A  B  C  D  E  F  ASCII\r\n"
                           " --------  -----------------------   -----------------------  ----------------\r\n"
                           " " + hex("pt", 0, 8) + "  61 62 63 00 68 65 6C 6C - 6F 20 77 6F 72 6C 64 00  abc.hello world.\r\n"
                           " " + hex("pt", 16, 8) + "  00 00 00 00 00 00 00 00 -                          ........        \r\n"
                           "\r\n * Var 0::'pt' has no parents\n";
    for (const char *words : {"dump pt", "struct dump pt"}) {
        int code = -1;
        EXPECT_EQ(shown(words, &code), expected) << words;
        EXPECT_EQ(code, 0) << words;
    }
}

TEST_F(MemoryDump, StructDumpRefusesABlockItDidNotMake) {
    ASSERT_EQ(run("struct edited {x 4}; append edited 7"), 0);
    for (const char *words : {"dump edited", "struct dump edited"}) {
        int code = -1;
        std::string out = shown(words, &code);
        EXPECT_EQ(code, 1) << words;
        EXPECT_EQ(out.find("Address"), std::string::npos) << words << ": nothing is shown";
    }
    // A length past the block's end: the whole range must be live, so nothing is read.
    ASSERT_EQ(run("struct big {x 4}"), 0);
    zemloVar *big = zemloGetVar(&interp, "big", -1);
    ASSERT_NE(big, nullptr);
    big->length = 4096;
    int code = -1;
    std::string out = shown("dump big", &code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(out.find("Address"), std::string::npos);
    big->length = 4;
}

}  // namespace
