/*
 * Runs the format, printf and scan commands as short scripts in an interpreter and checks what
 * they leave behind: the return code, the result, the variables and the text in ::errorMsg. Format
 * rows go to expect_all as pairs of script and wanted result, while scan rows loop over a table
 * and read variables back through var(). Scripts within one test share the interpreter, so a
 * variable set by one is seen by the next, and a check that depends on a fresh value has to reset
 * it first.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "syscommands/options.h"
#include "test_interp.h"

namespace {

// Reported failures keep their text in ::errorMsg.
class FormatTest : public QuietInterpTest {
protected:
    std::string var(const char *name) {
        // A missing variable and one without a value both come back as "<unset>", because building
        // a std::string from a null pointer is undefined. A failed check then shows readable text.
        zemloVar *v = zemloGetVar(&interp, name, -1);
        return v && v->val ? v->val : "<unset>";
    }
    // The arity report prints whatever the verbose option says.
    int run_muted(const char *script) {
        testing::internal::CaptureStdout();
        int code = run(script);
        // Pushes out text still held by stdio while the capture is in place. The captured text is
        // dropped and the code alone is returned.
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        return code;
    }
};

// The C library's own printf, with a literal format, is the reference.
template <typename... T>
std::string c_printf(const char *format, T... values) {
    // The values pass through C varargs unchecked, so each caller must give types that fit its
    // conversions, such as 8u for %o. Output past 511 characters would be cut.
    char buf[512];
    snprintf(buf, sizeof buf, format, values...);
    return buf;
}

TEST_F(FormatTest, ConversionsPrintAsCPrintfDoes) {
    // A star takes its number from the words, ahead of the value: "%*d 5 42" pads 42 to width 5. A
    // negative width pads on the right, so -4 and 7 give "7" and three blanks. In "%*.*s" with 6
    // and 2, the precision keeps "ab" and the width then adds four blanks.
    expect_all({
        {"format {%5.2f|%-4d|%x} 3.14159 7 255", " 3.14|7   |ff"},
        {"format %+d 5", "5"},
        {"format %05d 42", "00042"},
        {"format %-05d| 42", "42   |"},
        {"format {%d %i} -17 +8", "-17 8"},
        {"format {%o %X %x %u} 8 255 -1 -1", c_printf("%o %X %x %u", 8u, 255u, 0xFFFFFFFFu, 0xFFFFFFFFu)},
        {"format %.3d 7", c_printf("%.3d", 7)},
        {"format %8.3e 12345.678", c_printf("%8.3e", 12345.678)},
        {"format {%g %g %g} 0.0001 1e20 100000", c_printf("%g %g %g", 0.0001, 1e20, 100000.0)},
        {"format %f 2.5", c_printf("%f", 2.5)},
        {"format %.0f 2.5", c_printf("%.0f", 2.5)},
        {"format %c 65", "A"},
        {"format {[%5c][%-3c]} 66 67", "[    B][C  ]"},
        {"format {[%8s][%-8s][%.2s]} abc abc abc", "[     abc][abc     ][ab]"},
        {"format %*d 5 42", "   42"},
        {"format {[%-*d]} 4 7", "[7   ]"},
        {"format {[%*d]} -4 7", "[7   ]"},
        {"format {[%.*f]} 2 3.14159", "[3.14]"},
        {"format {[%*.*s]} 6 2 abcdef", "[    ab]"},
    });
}

// %d and the other integer conversions read 32 bits unless marked 64-bit by
// ll or I64; a 32-bit read keeps the low 32 bits of a longer number.
TEST_F(FormatTest, IntegerWidths) {
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1, and 2147483648 has just the sign bit set,
    // which reads as the lowest negative number. A single l does not widen the read. Twenty nines
    // overflow even 64 bits and wrap: five times 2^64 is taken off, leaving 7766279631452241919.
    expect_all({
        {"format %d 4294967297", "1"},
        {"format %d 2147483648", "-2147483648"},
        {"format %I64d 9223372036854775807", "9223372036854775807"},
        {"format %lld 4294967297", "4294967297"},
        {"format %i64u -1", "18446744073709551615"},
        {"format %I64x -1", "ffffffffffffffff"},
        {"format %LLX 255", "FF"},
        {"format %ld 4294967297", "1"},
        {"format %I64d 99999999999999999999", "7766279631452241919"},
    });
}

TEST_F(FormatTest, OwnConversionsAndSpecialCases) {
    // %b prints binary digits without leading zeros, so 0 gives no text at all, and -1 gives 64
    // ones because the read is 64 bits wide. A percent sign followed by a blank or a tab ends the
    // output there, which turns "50% off" into "50". A lone %d without a word prints 0, although
    // two of them without words are refused in the Failures test.
    expect_all({
        {"format %b 10", "1010"},
        {"format %b 0", ""},
        {"format %b -1", std::string(64, '1')},
        {"format %10b 5", "101"},  // flags and width do not apply
        {"format %z hello", "h"},
        {"format {[%5z]} hello", "[h]"},
        {"format {%z} {}", ""},
        {"format {50% off}", "50"},
        {"format {a%\tb} x", "a"},
        {"format {tail %} x", "tail "},
        {"format 100%%", "100%"},
        {"format {%5%|%-%|} 1", "||"},
        {"format %d", "0"},
        {"format plain", "plain"},
        {"format {%c%c} 0 65", "A"},  // a NUL character ends its piece
    });
}

// `l` before s or c would ask the C library for a wide string or character;
// the word is narrow text, so the modifier is dropped.
TEST_F(FormatTest, LongModifierOnTextConversions) {
    // The modifier alone is dropped, whether single or doubled; a width beside it still counts, so
    // "%5ls" pads "ab" with three blanks.
    expect_all({
        {"format {%ls|%lc|%lls} abc 66 xyz", "abc|B|xyz"},
        {"format %5ls ab", "   ab"},
    });
}

TEST_F(FormatTest, EscapesFollowTheOption) {
    // The option is a global, so the value found here is put back at the end for the tests that
    // follow.
    int16_t saved = opt_escape;
    opt_escape = 1;
    // After C++ has read the literal, the script holds a backslash and a letter. With the option
    // on, the format's own text and a word put in by %s are both unescaped; with it off, both stay
    // as written.
    expect_all({{"format {a\\tb}", "a\tb"}, {"format %s {x\\ny}", "x\ny"}});
    opt_escape = 0;
    expect_all({{"format {a\\tb}", "a\\tb"}, {"format %s {x\\ny}", "x\\ny"}});
    opt_escape = saved;
}

TEST_F(FormatTest, Failures) {
    // The arity message counts the format itself as a word. With {%d %d} and one value, the second
    // %d wants word 3 where there are 2. A star uses up a word too, so "%*d 5" fails with the same
    // numbers. 1048577 is one above the largest width allowed and is refused with either sign, and
    // a precision too long for any integer type is still reported as out of range.
    struct Fail {
        const char *script, *text;
    } cases[] = {
        {"format {%d %d} 1", "format: More format specifiers than arguments (3 > 2) at level 0 in root"},
        {"format {%d %d}", "format: More format specifiers than arguments (2 > 1) at level 0 in root"},
        {"format %*d 5", "format: More format specifiers than arguments (3 > 2)"},
        {"printf {%s %s} a", "printf: More format specifiers than arguments (3 > 2)"},
        {"format %2000000d 1", "format: Width or precision out of range at level 0 in root"},
        {"format %*s 1048577 x", "format: Width or precision out of range"},
        {"format %*s -1048577 x", "format: Width or precision out of range"},
        {"format %.*f 99999999 1", "format: Width or precision out of range"},
        {"format %.9999999999999999999999s x", "format: Width or precision out of range"},
    };
    for (const Fail &c : cases) {
        // Clears the text of the row before, which could otherwise satisfy this row's check.
        ASSERT_EQ(run("set ::errorMsg {}"), 0);
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_NE(message().find(c.text), std::string::npos) << c.script << ": " << message();
    }
    // This width is far out of range as well, yet the length of the specifier is what gets
    // reported.
    std::string long_spec = "format %1" + std::string(300, '0') + "d 1";
    EXPECT_EQ(run(long_spec), 1);
    EXPECT_NE(message().find("format: Format specifier too long"), std::string::npos) << message();
    EXPECT_EQ(run_muted("format"), ZEMLO_STOP);
}

// The largest width allowed is honoured in full for text and cut to the
// piece buffer for numbers.
TEST_F(FormatTest, WideFieldsAreBounded) {
    // Both runs return 0, so cutting the number to 1023 characters is not reported as an error.
    ASSERT_EQ(run("format %1048576s x"), 0);
    EXPECT_EQ(result().size(), 1048576u);
    ASSERT_EQ(run("format %1048576d 1"), 0);
    EXPECT_EQ(result().size(), 1023u);
}

TEST_F(FormatTest, PrintfWritesTheTextAndCountsIt) {
    // One capture spans all four scripts, so the text wanted is their output joined: "abc",
    // "x=007", then nothing twice. Results are copied at once because the next run replaces them,
    // and the checks wait until the capture has ended so that their own messages are not
    // swallowed.
    testing::internal::CaptureStdout();
    int a = run("printf abc");
    std::string r1 = result();
    int b = run("printf {%s=%03d} x 7");
    std::string r2 = result();
    int c = run("printf {}");
    std::string r3 = result();
    int d = run("printf {%d %d} 1");
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "abcx=007");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(r1, "3");
    EXPECT_EQ(b, 0);
    EXPECT_EQ(r2, "5");
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r3, "0");
    EXPECT_EQ(d, 1) << "nothing is printed when formatting fails";
}

TEST_F(FormatTest, ScanAssignsFieldsInOrder) {
    ASSERT_EQ(run("scan {12 34} {%d %d} a b"), 0);
    EXPECT_EQ(result(), "2");
    EXPECT_EQ(var("a") + " " + var("b"), "12 34");
    // Without this, the 12 left by the first scan would satisfy the check on a below.
    ASSERT_EQ(run("unset a"), 0);
    ASSERT_EQ(run("scan {12 34} {%d %d} a"), 0);
    EXPECT_EQ(result(), "34") << "with no variable left the field is the result";
    EXPECT_EQ(var("a"), "12");
    ASSERT_EQ(run("scan {  7} %d"), 0);
    EXPECT_EQ(result(), "7");
    ASSERT_EQ(run("scan {key=42;} {key=%d;} k"), 0);
    EXPECT_EQ(var("k"), "42");
    ASSERT_EQ(run("scan 5 {y%d} m"), 0);
    EXPECT_EQ(var("m"), "5") << "a literal that does not match is not an error";
}

TEST_F(FormatTest, ScanConversions) {
    // Values wrap to the size read: ffffffff becomes -1 in 32 bits, 70000 becomes 70000 - 65536 =
    // 4464 under %hd, and byte 0xe9 is a signed character, 233 - 256 = -23. A width limits the
    // characters read, as "%3d" takes 123 from 123456, but it also shapes the text stored: "%5d"
    // stores 42 with three blanks before it and "%05d" stores 00042.
    struct Case {
        const char *text, *format, *want;
    } cases[] = {
        {"ff", "%x", "255"},          {"0x1F", "%X", "31"},        {"ffffffff", "%x", "-1"},
        {"017", "%i", "15"},          {"0x10", "%i", "16"},        {"-12", "%i", "-12"},
        {"777", "%o", "511"},         {"A", "%c", "65"},           {"\xe9", "%c", "-23"},
        {"101", "%b", "5"},           {"x101", "x%b", "5"},        {"abc", "%b", "0"},
        {"1.25", "%3f", "1.2"},       {"1.25", "%f", "1.250000"},  {"0.1", "%f", "0.100000"},
        {"1.25", "%g", "1.25"},       {"2.5e3", "%lf", "2500.000000"},
        {"123.456", "%5f", "123.4"},  {"-42", "%d", "-42"},        {"+7x", "%d", "7"},
        {"42", "%5d", "   42"},       {"42", "%05d", "00042"},     {"123456", "%3d", "123"},
        {"4294967297", "%d", "1"},    {"4294967297", "%I64d", "4294967297"},
        {"70000", "%hd", "4464"},     {"abc def", "%s", "abc"},    {"abcdef", "%3s", "abc"},
    };
    for (const Case &c : cases) {
        // Text and format are set as variables directly, so no quoting in a script can alter their
        // blanks, percent signs or raw bytes.
        ASSERT_EQ(set_var(&interp, "t", c.text), 0);
        ASSERT_EQ(set_var(&interp, "f", c.format), 0);
        ASSERT_EQ(run("scan $t $f v"), 0) << c.text << " " << c.format << ": " << message();
        EXPECT_EQ(var("v"), c.want) << c.text << " " << c.format;
    }
}

TEST_F(FormatTest, ScanPositionsAndCounts) {
    // %n stores how many characters have been read so far, here the 3 of "abc".
    ASSERT_EQ(run("scan {abc def} %s%n w n"), 0);
    EXPECT_EQ(var("w") + "|" + var("n"), "abc|3");
    ASSERT_EQ(run("scan {abcdef gh} {%3s%s} a b"), 0);
    EXPECT_EQ(var("a") + "|" + var("b"), "abc|gh") << "a string field moves on to the next blank";
    // With no blank ahead, the second field starts right where the width stopped the first.
    ASSERT_EQ(run("scan {abcdef} {%3s%s} a b"), 0);
    EXPECT_EQ(var("a") + "|" + var("b"), "abc|def");
    ASSERT_EQ(run("scan {12 abc} {%*d %s} w"), 0);
    EXPECT_EQ(var("w"), "abc") << "a starred field is read and not assigned";
    EXPECT_EQ(result(), "1");
    ASSERT_EQ(run("scan {abc} {%s%n} w"), 0);
    EXPECT_EQ(result(), "2") << "a count with no variable left ends with the field count";
    ASSERT_EQ(run("scan {abc} {%d} p"), 0);
    EXPECT_EQ(result(), "0") << "a number that is not there assigns nothing";
}

// `b` and `q` end a conversion only as the format's last character;
// elsewhere the conversion runs on to the next of "%cdefgiosxnCSX".
TEST_F(FormatTest, ScanBinaryAndSkipOnlyAtTheEnd) {
    struct Case {
        const char *text, *format, *count, *p;
    } cases[] = {
        {"101 7", "%b %d", "0", "-"},  // one conversion "%b %d", which reads nothing
        {"101", "%b", "1", "5"},
        {"x101", "x%b", "1", "5"},
        {"5 6", "%d %q%d", "1", "5"},  // "%q%" is passed over, "d" is a literal
        {"5", "%q", "0", "-"},
        {"1 2", "%q %d", "0", "-"},
        {"5", "%d%q", "1", "5"},
    };
    for (const Case &c : cases) {
        // The dash marks a variable that scan left alone; q must still hold it after every row.
        ASSERT_EQ(run("set p -; set q -"), 0);
        ASSERT_EQ(set_var(&interp, "t", c.text), 0);
        ASSERT_EQ(set_var(&interp, "f", c.format), 0);
        ASSERT_EQ(run("scan $t $f p q"), 0) << c.format << ": " << message();
        EXPECT_EQ(result(), c.count) << c.format;
        EXPECT_EQ(var("p"), c.p) << c.format;
        EXPECT_EQ(var("q"), "-") << c.format;
    }
    EXPECT_EQ(run("scan 101z %bz v"), 1) << "the conversion %bz ends in z";
    EXPECT_NE(message().find("scan: Unhandled specifier %z"), std::string::npos) << message();
}

TEST_F(FormatTest, ScanStoresAsSetDoes) {
    // The first set makes arr an array, so scan has to store into named elements of it, just as
    // set would.
    ASSERT_EQ(run("set arr(0) 0; scan {3 4} {%d %d} arr(x) arr(y)"), 0);
    ASSERT_EQ(run("set arr(y)"), 0);
    EXPECT_EQ(result(), "4");
    ASSERT_EQ(run("const k 1"), 0);
    EXPECT_EQ(run("scan 5 %d k"), 1);
    EXPECT_EQ(var("k"), "1") << "a constant keeps its value";
}

TEST_F(FormatTest, ScanFailures) {
    // Messages quote the conversion as the format wrote it. A precision, a minus flag and a width
    // on %c are all refused here, though format accepts them.
    struct Fail {
        const char *script, *text;
    } cases[] = {
        {"scan 7 {%d %d} a b", "scan: String exhausted at '%d' at level 0 in root"},
        {"scan {} %s a", "scan: String exhausted at '%s'"},
        {"scan 5 %e v", "scan: Unhandled specifier %e at level 0 in root"},
        {"scan 5 %u v", "scan: Unhandled specifier %u"},
        {"scan 5 %C v", "scan: Unhandled specifier %C"},
        {"scan 5 %.2d v", "scan: Invalid format specifier '%.2d' at level 0 in root"},
        {"scan 5 %-3s v", "scan: Invalid format specifier '%-3s'"},
        {"scan 5 %*-3x v", "scan: Invalid format specifier '%*-3x'"},
        {"scan AB %2c v", "scan: Invalid format specifier '%2c'"},
    };
    for (const Fail &c : cases) {
        ASSERT_EQ(run("set ::errorMsg {}"), 0);
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_NE(message().find(c.text), std::string::npos) << c.script << ": " << message();
    }
    // The catch lets the script finish with code 0, and a starts at 0 so that 7 can come only from
    // the scan that failed on its second field.
    ASSERT_EQ(run("set a 0; catch {scan 7 {%d %d} a b}"), 0);
    EXPECT_EQ(var("a"), "7") << "fields before the failure keep their values";
    EXPECT_EQ(run_muted("scan abc"), ZEMLO_STOP);
}

// Malformed conversions read nothing and never reach past the input.
TEST_F(FormatTest, ScanSurvivesHostileFormats) {
    const char *formats[] = {"%", "%%%", "%99999999999999999999d", "%[abc]", "%ll", "%I64", "%*", "%hhhd",
                             "%999999999s", "%n%n%n", "%c%c%c%c"};
    for (const char *f : formats) {
        ASSERT_EQ(set_var(&interp, "f", f), 0);
        int code = run("scan {ab 12} $f v1 v2 v3");
        // Either code will do, since what matters is that the command returns at all.
        EXPECT_TRUE(code == 0 || code == 1) << f;
    }
    // Unlike a width on %d, a huge width on %s does not pad what is stored.
    ASSERT_EQ(run("scan {ab} %999999999s v"), 0);
    EXPECT_EQ(var("v"), "ab");
}

}  // namespace
