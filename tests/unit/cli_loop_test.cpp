// The command loop's prompt and title, the trace log's lines with passwords
// masked, and the listings that show variable records (addresses aside).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/cli.h"
#include "engine/core/trace_log.h"
#include "engine/zemlo.h"
#include "incw/console.h"
#include "platform/environment.h"
#include "platform/fs_change.h"
#include "platform/privileges.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/test_interp.h"

namespace {

// The login name for one test, put back afterwards.
struct UserScope {
    // The old values are copied into strings before env_set changes the environment. The flags
    // record whether each name existed at all, which an empty string alone could not tell.
    std::string user, logname;
    bool had_user, had_logname;
    // LOGNAME is emptied along with setting USER, so that the real login name can't show up
    // through it. An empty `name` therefore gives a test with no user name at all.
    explicit UserScope(const char *name) {
        const char *u = env_get("USER"), *l = env_get("LOGNAME");
        had_user = u != nullptr;
        had_logname = l != nullptr;
        user = u ? u : "";
        logname = l ? l : "";
        env_set("USER", name);
        env_set("LOGNAME", "");
    }
    // Setting an empty value removes the name, so a variable that was absent before is absent
    // again.
    ~UserScope() {
        env_set("USER", had_user ? user.c_str() : "");
        env_set("LOGNAME", had_logname ? logname.c_str() : "");
    }
};

// A file that can't be opened reads as "", the same as an empty one. Binary mode keeps the CR LF
// line ends that the tests compare.
std::string read_all(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Addresses vary from run to run: each becomes "@".
std::string without_addresses(const std::string &text) {
    std::string t = std::regex_replace(text, std::regex("0x[0-9a-f]+"), "@");
    // The remaining patterns catch addresses printed without 0x: here the hex digits that begin a
    // dump row, below the decimals after "data @" and those between a slash and a closing
    // parenthesis.
    t = std::regex_replace(t, std::regex("\n [0-9a-f]{8,16}  "), "\n @  ");
    t = std::regex_replace(t, std::regex("data @[0-9]+"), "data @");
    return std::regex_replace(t, std::regex("/ [0-9]+\\)"), "/ @)");
}

class CliLoop : public StartedInterpTest {};

TEST_F(CliLoop, PromptMacros) {
    UserScope alice("alice");
    interp.cmd_counter = 12;
    std::string cwd;
    ASSERT_TRUE(fs_getcwd(&cwd));
    struct Case {
        const char *host, *prompt;
        std::string shown;
    };
    // Every expected text ends in one blank that the template doesn't hold. In the first row $u
    // gives alice, $h the empty host, $s a blank, $k the counter 12 and $g the ">". Macro letters
    // work in either case. A dollar that begins no macro stays: $n is shown as it is, and $$k
    // gives "$12". An empty template selects a default, which names user and host only when a host
    // is given.
    const Case cases[] = {
        {"", "$u@$h$s$k$g", "alice@ 12> "},
        {"box", "$u@$h$s$k$g", "alice@box 12> "},
        {"", "", "Zemlo> "},
        {"box", "", "alice@box> "},
        {"", "$C$f$l$G$S|$_|", "()<> |\n| "},
        {"", "$p$g", cwd + "> "},
        {"", "$n$g", "$n> "},  // no drive letter in a path here
        {"", "[$U]$$k", "[alice]$12 "},
        {"", "plain", "plain "},
    };
    for (const Case &c : cases) EXPECT_EQ(zemloCliPromptText(&interp, c.host, c.prompt), c.shown) << c.prompt;
}

TEST_F(CliLoop, PromptDateAndTime) {
    // "$d" and "$t" stand for date and time macros, which are then expanded.
    std::string shown = zemloCliPromptText(&interp, "", "$d $T$g");
    // Only the shape is checked, since the time moves on between the call and the comparison.
    EXPECT_TRUE(std::regex_match(shown, std::regex("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d> "))) << shown;
}

// Without a user the default prompt drops the host too, while a written template still expands,
// with $u and $h giving nothing: "@> ".
TEST_F(CliLoop, PromptWithoutAUserName) {
    UserScope nobody("");
    EXPECT_EQ(zemloCliPromptText(&interp, "box", ""), "Zemlo> ");
    EXPECT_EQ(zemloCliPromptText(&interp, "", "$u@$h$g"), "@> ");
}

TEST_F(CliLoop, PromptTemplateIsCutAtItsLimit) {
    UserScope alice("alice");
    std::string long_template(300, 'x');
    // The cut comes before the closing blank is added: 300 characters become 256, and the prompt
    // is 257 long.
    EXPECT_EQ(zemloCliPromptText(&interp, "", long_template.c_str()), std::string(256, 'x') + " ");
}

TEST_F(CliLoop, TitleNamesUserAndScript) {
    UserScope alice("alice");
    // The expected text follows the account that runs the test, so it passes for root as well as
    // for others. Elevated is asked first and wins over administrator; just the last form shows
    // the user name.
    std::string who = privileges_elevated() ? "Zemlo [Elevated]"
                      : privileges_admin()  ? "Zemlo  [Administrator]"
                                            : "Zemlo alice";
    char title[512];
    zemloSetConsoleTitle(nullptr);
    console_get_title(title, sizeof title);
    EXPECT_EQ(title, who + " - <No file>");
    // The path has 9 + 100 + 4 = 113 characters, and the title keeps the first 80, so the
    // extension is lost.
    std::string path = "/scripts/" + std::string(100, 'p') + ".tcl";
    zemloSetConsoleTitle(path.c_str());
    console_get_title(title, sizeof title);
    EXPECT_EQ(title, who + " - " + path.substr(0, 80));
}

TEST(TraceLog, LineForm) {
    TempDir dir;
    std::string file = dir.at("trace.log");
    char one[] = "puts hello", two[] = "b";
    char *items[] = {one, nullptr, two};
    // A count of 0 must write nothing, although the array holds items; the count alone says how
    // many are used.
    trace_log_write(file.c_str(), items, 0);
    EXPECT_EQ(read_all(file), "");
    trace_log_write(file.c_str(), items, 1);
    trace_log_write(file.c_str(), items, 3);
    // The pattern takes in the comma after the time, and the replacement puts it back. The null
    // item must come out as an empty quoted field, so that later fields keep their places.
    const std::regex line("\"\\d{4}-\\d\\d-\\d\\d@\\d\\d:\\d\\d:\\d\\d\",");
    std::string log = std::regex_replace(read_all(file), line, "<time>,");
    EXPECT_EQ(log, "<time>,\"puts hello\"\r\n<time>,\"puts hello\",\"\",\"b\"\r\n");
}

// The log's name and its switch are globals shared by all tests in the process. SetUp points the
// name into this test's own directory. TearDown switches logging off before it restores the name,
// so that a script that fails before "trace log disabled" can't write into the usual log.
class TracedToLog : public QuietInterpTest {
protected:
    void SetUp() override {
        QuietInterpTest::SetUp();
        snprintf(saved_name, sizeof saved_name, "%s", zemlo_trace_log_name);
        snprintf(zemlo_trace_log_name, sizeof zemlo_trace_log_name, "%s", dir.at("trace.log").c_str());
    }
    void TearDown() override {
        zemlo_trace_to_log = 0;
        snprintf(zemlo_trace_log_name, sizeof zemlo_trace_log_name, "%s", saved_name);
        QuietInterpTest::TearDown();
    }
    std::string log() { return read_all(dir.at("trace.log")); }
    // Runs a script, keeping the console trace of its first commands quiet.
    int traced(const char *script) {
        // A failing script comes back as a code, not as an assertion, so the capture is closed in
        // either case.
        testing::internal::CaptureStdout();
        int code = run(script);
        testing::internal::GetCapturedStdout();
        return code;
    }
    TempDir dir;
    char saved_name[261];
};

TEST_F(TracedToLog, CredentialsAreMasked) {
    // A stand-in answers under the name, so that nothing goes to the network.
    ASSERT_EQ(traced("rename http real_http\nproc http {args} { return ok }\n"
                     "trace add * -glob\ntrace log enabled\n"
                     "http http://h/ -u bob -p s3cret -p more\n"
                     "::http http://h/ -p colons\ndummy -p visible -return\ntrace log disabled"),
              0);
    std::string text = log();
    // These are all the values given after -u and -p. "more" follows a second -p in one command,
    // so masking can't stop at the first match.
    for (const char *secret : {"bob", "s3cret", "more", "colons"}) EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_NE(text.find("\"http http://h/ -u *** -p *** -p ***\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"::http http://h/ -p ***\""), std::string::npos) << text;
    // Masking depends on the command: -p of another command stays readable.
    EXPECT_NE(text.find("\"dummy -p visible -return\""), std::string::npos) << text;
}

// Of the three puts calls one runs before logging is enabled and one after it is disabled; "set a
// 1" runs in between but isn't traced. One line remains.
TEST_F(TracedToLog, OnlyTracedCommandsWhileEnabled) {
    ASSERT_EQ(traced("trace add puts\nputs -nonewline {}\ntrace log enabled\nset a 1\nputs -nonewline {}\n"
                  "trace log disabled\nputs -nonewline {}"),
              0);
    // Drops the time, which is the quoted field that holds an "@".
    std::string text = std::regex_replace(log(), std::regex("\"[^\"]*@[^\"]*\","), "");
    EXPECT_EQ(text, "\"puts -nonewline {}\"\r\n");
}

TEST_F(CliLoop, DumpOfAVariable) {
    // 17 digits with CR and LF make 19 bytes: 16 fill the first dump row and 37 0D 0A the second.
    // In the text column CR and LF appear as the bytes 11 and D9, so they can't break the row.
    ASSERT_EQ(run("set x {12345678901234567\r\n}"), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("dump x(1)"), 0);
    std::string out = without_addresses(testing::internal::GetCapturedStdout());
    EXPECT_EQ(out,
              "\r\n var 'x' level 0 (@) data @ (@)\n \xb3\t19 byte(s)\r\n"
              "\r\n Address    0  1  2  3  4  5  6  7    8  9  A  B  C  D  E  F  ASCII\r\n"
              " --------  -----------------------   -----------------------  ----------------\r\n"
              " @  31 32 33 34 35 36 37 38 - 39 30 31 32 33 34 35 36  1234567890123456\r\n"
              " @  37 0D 0A                -                          7\x11\xd9             \r\n"
              "\r\n * Var 0::'x' has no parents\n");
}

TEST_F(CliLoop, DumpFollowsLinks) {
    ASSERT_EQ(run("set target abc\nproc p {} { upvar target t; dump t }"), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("p"), 0);
    std::string out = without_addresses(testing::internal::GetCapturedStdout());
    // Searched for, not compared whole, because other dump output surrounds this part. t at level
    // 1 shows the value of target, reached through its link to level 0.
    EXPECT_NE(out.find("\r\n \xda Parents of 1::t (@ / @):\r\n \xc3 Value: 'abc'\r\n \xb3\r\n"
                       " \xb3 Lvl::Variable Name           This       -> Parent      Type   Const\r\n"
                       " \xb3 " + std::string(68, '-') + "\r\n"
                       " \xc0\xc4  0::target              \t@ -> @  auto   False\r\n"
                       "     Value: 'abc'\r\n\r\n"),
              std::string::npos)
        << out;
}

TEST_F(CliLoop, DumpRefusals) {
    // A global, set back to 1 at the end; the checks between are EXPECT, not ASSERT, so a mismatch
    // still reaches that line.
    opt_verbose = 0;
    EXPECT_EQ(run("dump nosuch"), 1);
    EXPECT_EQ(zemloGetVar(&interp, "::errorMsg", -1) ? std::string(zemloGetVar(&interp, "::errorMsg", -1)->val)
                                                     : std::string(),
              "dump: Variable 'nosuch' not found at level 0 in root\r\n");
    opt_verbose = 1;
}

TEST_F(CliLoop, WalkRows) {
    // Variables are listed newest first, so "walk 1" shows just the long name, set last, and the
    // plain "walk" shows it and then a. "-level 0" reaches out of p to the global frame.
    ASSERT_EQ(run("proc p {} { set a 1; set a_name_longer_than_22_chars v; walk 1; walk; walk -level 0 2 }"), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("p"), 0);
    std::string out = without_addresses(testing::internal::GetCapturedStdout());
    std::string head = "walk: Level 1\r\n\r\n    Type Address   Name                    Value\r\n" + std::string(75, '-') + "\n";
    // The name of 27 characters is shown as its first 20 and three dots.
    std::string longer = "    auto @ a_name_longer_than_2...'v'\r\n";
    std::string a = "    auto @ a                      '1'\r\n";
    // The two extra characters take in the empty line right after the first row, which proves that
    // the count of 1 ended the listing there.
    EXPECT_EQ(out.substr(0, head.size() + longer.size() + 2), head + longer + "\r\n");
    EXPECT_NE(out.find(head + longer + a + "\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("walk: Level 0\r\n"), std::string::npos) << out;
}

TEST_F(CliLoop, InspectShowsTheRecord) {
    ASSERT_EQ(run("set arr(1) \"a\\tb\""), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("inspect arr(1) note"), 0);
    std::string out = without_addresses(testing::internal::GetCapturedStdout());
    EXPECT_EQ(result(), "1");
    std::string rule = std::string(70, '-') + "\n";
    std::string head = rule + "INSPECT Var 'arr(1)' at @ (note)\r\n" + rule;
    // The subscript is in the heading only: the record shown is that of the array arr, hence type
    // 2 and the value '<array>'.
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_NE(out.find("Name:           'arr'\r\nValue:          '<array>'\r\n"
                       "Type:            2 (array)\r\nSubscript:      '<NULL>'...\r\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("is_protected     0\r\nignore_case      0\r\n" + rule + "\r\n"), std::string::npos) << out;
}

// The record's address is the one addressof hands to scripts, never a real
// pointer; the same goes for the next record in the frame.
TEST_F(CliLoop, InspectShowsTheAddressScriptsKnow) {
    // New variables go to the front of the frame, so the record after second is first.
    ASSERT_EQ(run("set first 1; set second 2"), 0);
    ASSERT_EQ(run("addressof second"), 0);
    char own[40];
    // addressof answers in decimal and inspect prints hex, hence the conversion. The line end in
    // the pattern keeps a longer number from matching.
    snprintf(own, sizeof own, "at 0x%llx\r\n", std::stoull(result()));
    ASSERT_EQ(run("addressof first"), 0);
    char next[40];
    snprintf(next, sizeof next, "Next->:        0x%llx\r\n", std::stoull(result()));
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("inspect second"), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(own), std::string::npos) << out;
    EXPECT_NE(out.find(next), std::string::npos) << out;
}

}  // namespace
