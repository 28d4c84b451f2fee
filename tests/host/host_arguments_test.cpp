/*
 * Checks how a host program turns its command line and configuration into words for a script, and
 * how it settles which window to draw in. One group builds an argument list from a HostConfig and
 * compares it word for word; another pins the help text's size and a few of its lines. The window
 * tests are tables of cases run in a loop, covering whether a command line asks for the simulation
 * to start, where its window comes from, and which texts are valid window ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/help_text.h"
#include "app/host_config.h"
#include "app/saver_window.h"
#include "incw/heapstr.h"
#include "incw/strarray.h"
#include "platform/x11_window.h"

// Copies the built list into strings so that tests can compare whole vectors, then releases it
// with argv_free using the same count. The args vector has no null after its last element, so the
// callee must go by the count alone. A null entry comes back as an empty string.
static std::vector<std::string> script_arguments(const HostConfig &cfg,
                                                 std::vector<const char *> args) {
  char **list = NULL;
  int count = host_script_arguments(&cfg, (int)args.size(), const_cast<char **>(args.data()), &list);
  std::vector<std::string> out;
  for (int i = 0; i < count; i++) out.push_back(list[i] ? list[i] : "");
  argv_free(&list, count);
  return out;
}

// Expects 14 words: the fixed name, the 3 process arguments with their own program name kept, 4
// flags, and 3 switches each followed by its path. The left sound comes before the annunciator
// although it is set later, so the order does not follow the assignments.
TEST(HostArguments, ProcessArgumentsThenFlagsThenPaths) {
  HostConfig cfg;
  cfg.silent = cfg.status = cfg.no_open_signal = cfg.show_demo = 1;
  strcpy_max(cfg.script, "/tmp/my.tcl", HOST_PATH_CHARS);
  strcpy_max(cfg.sound_annun, "a.wav", HOST_PATH_CHARS);
  strcpy_max(cfg.sound_left, "l.wav", HOST_PATH_CHARS);
  std::vector<std::string> expected = {
      "vennacot.exe", "/usr/bin/vennacot", "/HELP", "word", "/silent", "/status", "/noopen",
      "/demo", "/script", "/tmp/my.tcl", "/soundleft", "l.wav", "/soundannun", "a.wav"};
  EXPECT_EQ(script_arguments(cfg, {"/usr/bin/vennacot", "/HELP", "word"}), expected);
}

// Relies on a default HostConfig having every flag off and every path empty.
TEST(HostArguments, NothingConfiguredAddsNothing) {
  HostConfig cfg;
  std::vector<std::string> expected = {"vennacot.exe", "prog"};
  EXPECT_EQ(script_arguments(cfg, {"prog"}), expected);
}

TEST(HostHelp, EightyFiveLinesWithTheFixedOnes) {
  // An assertion rather than an expectation, since the indexing below is only valid if the count
  // holds.
  ASSERT_EQ(help_line_count, 85);
  EXPECT_STREQ(help_lines[39], " Syntax:  vennacot.scr </switches>");
  EXPECT_STREQ(help_lines[60], " /NOOPEN                Don't ring 5-5-5 (opening signalbox) code on startup");
  EXPECT_STREQ(help_lines[71], " /INFO or /CONFIG       Show the current configuration at the console");
  EXPECT_STREQ(help_lines[56], " SoundAnnunicator=<filename.wav>");
  // The index is shown plus one, so a failure names the line counting from 1.
  for (int i = 0; i < help_line_count; i++) EXPECT_LE(strlen(help_lines[i]), 79u) << i + 1;
}

TEST(HostWindow, OnlyTheStartRequestTakesTheHostsWindow) {
  struct Case {
    std::vector<const char *> args;
    bool start;
  } cases[] = {
      {{"vennacot"}, true},
      {{"vennacot", "/s"}, true},
      {{"vennacot", "/demo", "-root"}, true},
      {{"vennacot", "/p"}, true},  // no window after it: the script runs the simulation
      {{"vennacot", "/P", "123"}, false},
      {{"vennacot", "/c"}, false},
      {{"vennacot", "/C:4567"}, false},
      {{"vennacot", "/script", "/code/u.zem"}, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(host_is_start_request((int)c.args.size(), const_cast<char **>(c.args.data())), c.start)
        << c.args.back();
}

// An explicit id wins over the environment's, which wins over -root. A -window-id with nothing
// after it is reported as such and does not fall back to the environment. An empty environment
// value counts as unset, and the switches match only in their exact spelling.
TEST(HostWindow, WindowIdThenHostsWindowThenRoot) {
  struct Case {
    std::vector<const char *> args;
    const char *env;
    HostWindowAsk ask;
    const char *id;
  } cases[] = {
      {{"v"}, nullptr, HOST_WINDOW_NONE, ""},
      {{"v"}, "", HOST_WINDOW_NONE, ""},
      {{"v"}, "0x2a00007", HOST_WINDOW_ID, "0x2a00007"},
      {{"v", "-root"}, nullptr, HOST_WINDOW_ROOT, ""},
      // The host's window stands in for the root it covers.
      {{"v", "-root"}, "0x2a00007", HOST_WINDOW_ID, "0x2a00007"},
      {{"v", "-root", "-window-id", "77"}, "0x2a00007", HOST_WINDOW_ID, "77"},
      {{"v", "-window-id"}, "0x2a00007", HOST_WINDOW_NO_ID, ""},
      {{"v", "-Root", "--root"}, nullptr, HOST_WINDOW_NONE, ""},
  };
  for (const Case &c : cases) {
    // Reset for each case, so an id left by the previous one cannot satisfy the check.
    const char *id = "";
    EXPECT_EQ(host_window_asked((int)c.args.size(), const_cast<char **>(c.args.data()), c.env, &id), c.ask)
        << c.args.back();
    EXPECT_STREQ(id, c.id) << c.args.back();
  }
}

// The largest id accepted is 0x1FFFFFFF, with all 29 bits set; one more is refused. Zero, signs,
// leading spaces and trailing characters are refused too.
TEST(HostWindow, WindowIdsInDecimalOrHexadecimal) {
  struct Case {
    const char *text;
    bool ok;
    uintptr_t id;
  } cases[] = {
      {"123", true, 123},          {"0x2A00007", true, 0x2A00007}, {"0X1f", true, 0x1F},
      {"0x1FFFFFFF", true, 0x1FFFFFFF},
      {"0x20000000", false, 0},  // more than an X id's 29 bits
      {"0", false, 0},             {"0x", false, 0},               {"", false, 0},
      {"-5", false, 0},            {"+5", false, 0},               {" 5", false, 0},
      {"12abc", false, 0},         {"0x12g", false, 0},            {"99999999999999999999999", false, 0},
  };
  for (const Case &c : cases) {
    uintptr_t id = 0;
    EXPECT_EQ(x11_parse_window_id(c.text, &id), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(id, c.id) << c.text;
    }
  }
}
