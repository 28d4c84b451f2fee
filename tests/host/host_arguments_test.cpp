#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/help_text.h"
#include "app/host_config.h"
#include "incw/heapstr.h"
#include "incw/strarray.h"

static std::vector<std::string> script_arguments(const HostConfig &cfg,
                                                 std::vector<const char *> args) {
  char **list = NULL;
  int count = host_script_arguments(&cfg, (int)args.size(), const_cast<char **>(args.data()), &list);
  std::vector<std::string> out;
  for (int i = 0; i < count; i++) out.push_back(list[i] ? list[i] : "");
  argv_free(&list, count);
  return out;
}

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

TEST(HostArguments, NothingConfiguredAddsNothing) {
  HostConfig cfg;
  std::vector<std::string> expected = {"vennacot.exe", "prog"};
  EXPECT_EQ(script_arguments(cfg, {"prog"}), expected);
}

TEST(HostHelp, EightyFiveLinesWithTheFixedOnes) {
  ASSERT_EQ(help_line_count, 85);
  EXPECT_STREQ(help_lines[39], " Syntax:  vennacot.scr </switches>");
  EXPECT_STREQ(help_lines[60], " /NOOPEN                Don't ring 5-5-5 (opening signalbox) code on startup");
  EXPECT_STREQ(help_lines[71], " /INFO or /CONFIG       Show the current configuration at the console");
  EXPECT_STREQ(help_lines[56], " SoundAnnunicator=<filename.wav>");
  for (int i = 0; i < help_line_count; i++) EXPECT_LE(strlen(help_lines[i]), 79u) << i + 1;
}
