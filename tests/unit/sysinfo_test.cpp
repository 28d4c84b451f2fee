// Timing a script with time, the info summary and memory figures, the last
// error and its message texts, and GUIDs.
#include <gtest/gtest.h>

#include <errno.h>
#include <stdlib.h>

#include <regex>
#include <set>
#include <string>

#include "incw/guid.h"
#include "incw/win_error_text.h"
#include "platform/last_error.h"
#include "test_interp.h"

namespace {

// Errors are raised on purpose here. The quiet base sets opt_verbose to 0 before each test and
// puts it back afterwards, so a reported error does not mix with the output being captured.
class TimedScript : public QuietInterpTest {};

TEST_F(TimedScript, RunsTheScriptAndGivesMicrosecondsPerRun) {
    ASSERT_EQ(run("set n 0"), 0);
    testing::internal::CaptureStdout();
    // The code is kept in a variable and checked once capturing has ended, so a failure message
    // from the check is not swallowed with the script's output.
    const int code = run("time {incr n} 5 -quiet");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(std::regex_match(result(), std::regex("[0-9]+"))) << result();
    EXPECT_EQ(printed, "");
    // Reading n replaces the interpreter's result, so the microseconds had to be checked before
    // this. Starting from 0, five runs of incr leave 5.
    ASSERT_EQ(run("set n"), 0);
    EXPECT_EQ(result(), "5");

    testing::internal::CaptureStdout();
    EXPECT_EQ(run("time {incr n} 3 -info"), 0);
    const std::string info = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(info, std::regex("Exit code:0 \\(ok\\) start:[0-9]+ ms end:[0-9]+ ms "
                                                  "diff:[0-9]+ ms iters:3\r\n[0-9]+ microsecond\\(s\\) "
                                                  "per iteration\r\n")))
        << info;
}

// The first run makes m 1; the second makes it 2 and raises the error, so time returns 1 and the
// other eight runs never happen. That m is still 2 afterwards proves it.
TEST_F(TimedScript, StopsAtTheFirstCodeOtherThanOk) {
    ASSERT_EQ(run("set m 0"), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("time {incr m; if {== $m 2} {error stop}} 10 -quiet"), 1);
    // The text is thrown away, but the call is still needed: googletest allows one stdout capture
    // at a time, and this ends it.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(run("set m"), 0);
    EXPECT_EQ(result(), "2");
    // A count below one runs nothing.
    EXPECT_EQ(run("time {incr m} 0"), 0);
    ASSERT_EQ(run("set m"), 0);
    EXPECT_EQ(result(), "2");
}

TEST_F(InterpTest, InfoSummaryAndMemoryFigures) {
    ASSERT_EQ(run("info"), 0);
    const std::string summary = result();
    // rfind with start position 0 can match at the beginning alone, so this is a prefix test.
    EXPECT_EQ(summary.rfind("Tcl Version\t1.27\r\nWindows:\t", 0), 0u) << summary;
    EXPECT_NE(summary.find(" 64 bit\r\n"), std::string::npos) << summary;
    EXPECT_TRUE(std::regex_search(summary, std::regex("\r\nCommands:\t[0-9]+\r\n$"))) << summary;

    // strtod gives 0 for text that is not a number, so the greater-than-zero checks below also
    // catch a result that is no figure.
    auto figure = [this](const char *script) {
        EXPECT_EQ(run(script), 0) << script;
        return strtod(result().c_str(), nullptr);
    };
    const double total = figure("info memtotal"), avail = figure("info memavail");
    EXPECT_GT(total, 0);
    EXPECT_LE(avail, total);
    EXPECT_NEAR(figure("info memtotal -mb"), total / 1048576.0, 0.01);
    EXPECT_GE(figure("info memtotalpage"), total);
    EXPECT_LE(figure("info memavailvirtual"), figure("info memtotalvirtual"));
    const double percent = figure("info mempercentfree");
    EXPECT_GT(percent, 0);
    EXPECT_LE(percent, 100);
    EXPECT_GT(figure("mem_used"), 0);
    const double private_kb = figure("mem_used 0 -ws");
    EXPECT_GT(private_kb, 0);
    EXPECT_EQ(static_cast<long long>(private_kb) % 4, 0);
    // A process that cannot be measured is not a script error: figure still expects code 0, and
    // the failure shows in the result alone.
    EXPECT_EQ(figure("mem_used 999999999"), -3);
}

TEST(LastError, ErrnoValuesBecomeCodesWithMessages) {
    // Every code the mapping can give has a message text.
    std::set<unsigned> codes;
    // Many errno values share one code; the set keeps each code once. The range goes past the
    // highest Linux errno, so numbers without a meaning are mapped too.
    for (int e = 0; e < 200; e++) codes.insert(win_error_from_errno(e));
    for (unsigned code : codes) {
        char *text = win_error_text(static_cast<int>(code));
        EXPECT_NE(text, nullptr) << code;
        // EXPECT_NE does not stop the test, so a missing text has to be skipped here for the loop
        // to reach the remaining codes.
        if (text) {
            const std::string t = text;
            EXPECT_FALSE(t.empty()) << code;
            EXPECT_NE(t.back(), '.') << code;
            EXPECT_EQ(t.find('\r'), std::string::npos) << code;
        }
        free(text);
    }
    EXPECT_EQ(win_error_from_errno(ENOENT), 2u);
    EXPECT_EQ(win_error_from_errno(EACCES), 5u);
    EXPECT_EQ(win_error_from_errno(EEXIST), 183u);
    EXPECT_EQ(win_error_text(99999), nullptr);
    char *internet = win_error_text(12003);
    EXPECT_STREQ(internet, "Internet extended error");
    free(internet);
    // Code 0 asks for the last error's text.
    errno = ENOENT;
    // Nothing may come between setting errno and this call, since a library call could overwrite
    // it. ENOENT maps to 2, whose text is expected.
    char *last = win_error_text(0);
    EXPECT_STREQ(last, "The system cannot find the file specified");
    free(last);
    os_clear_last_error();
    EXPECT_EQ(os_last_error(), 0u);
}

TEST_F(InterpTest, LastErrorCommands) {
    // The value has to survive the interpreter's own work until the command reads it; EACCES then
    // comes out as 5.
    errno = EACCES;
    ASSERT_EQ(run("get_win_error"), 0);
    EXPECT_EQ(result(), "5");
    ASSERT_EQ(run("win_error clear"), 0);
    ASSERT_EQ(run("get_win_error"), 0);
    EXPECT_EQ(result(), "0");
    ASSERT_EQ(run("win_error 5"), 0);
    EXPECT_EQ(result(), "Access is denied");
}

TEST(Guid, RandomVersionFourInUpperCase) {
    // The fixed 4 is the version digit, and 8, 9, A or B carries the variant bits, binary 10, in
    // front of two random ones.
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; i++) {
        char *g = make_guid_text();
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(std::regex_match(g, shape)) << g;
        seen.insert(g);
        free(g);
    }
    EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
