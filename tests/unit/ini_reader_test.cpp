/*
 * Writes small INI files into a temporary directory and checks what the reader makes of them.
 * Tables of section, key and expected result pin down the text rules, from line ends to repeated
 * keys. The typed readers are then checked for both their return value and what they leave in the
 * caller's variable. The last test times a refused read in a child process and passes its verdict
 * back as an exit code.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "incw/ini_reader.h"
#include "tests/unit/temp_dir.h"

TEST(IniReader, Values) {
  TempDir t;
  std::string p = t.write("v.ini",
                          "; comment\r\n"
                          "[Other]\r\n"
                          "Silent=other\r\n"
                          "[ config ]\r\n"
                          "Silent= yes ; comment\r\n"
                          "Spaced = no\r\n"
                          "Silent2=two\r\n"
                          "Raw= yes\r\n"
                          "  Lead=indented   \r\n"
                          "Twice=first\r\n"
                          "Twice=second\r\n"
                          "[Config]\r\n"
                          "Later=found\r\n");
  struct Case {
    const char *section, *key, *value;  // value NULL: not found
  };
  // The blank after "=" goes when a comment follows ("Silent= yes ; comment" gives "yes") but
  // stays without one ("Raw= yes" gives " yes"). A blank before "=" keeps "Spaced" from matching.
  // "Later" sits in a second [Config] section, which is not searched.
  const Case cases[] = {
      {"Config", "silent", "yes"}, {"CONFIG", "Silent2", "two"}, {"Config", "Spaced", nullptr},
      {"Config", "Raw", " yes"},   {"Config", "Lead", "indented"}, {"Config", "Twice", "first"},
      {"Config", "Later", nullptr}, {"Other", "Silent", "other"},  {"None", "Silent", nullptr},
      {"Config", "", nullptr},     {"", "Silent", nullptr},
  };
  for (const Case &c : cases) {
    const char *v = ini_read_value(p.c_str(), c.section, c.key);
    if (c.value)
      EXPECT_STREQ(v, c.value) << c.section << "/" << c.key;
    else
      EXPECT_EQ(v, nullptr) << c.section << "/" << c.key;
  }
  EXPECT_EQ(ini_read_value(t.at("none.ini").c_str(), "Config", "Silent"), nullptr);
}

TEST(IniReader, SectionHeaderRules) {
  TempDir t;
  std::string indented = t.write("a.ini", "  [Config]\nKey=1\n");
  std::string tight = t.write("b.ini", "[]\n[C]\nKey=2\n");
  EXPECT_EQ(ini_read_value(indented.c_str(), "Config", "Key"), nullptr);
  EXPECT_STREQ(ini_read_value(tight.c_str(), "C", "Key"), "2");
}

TEST(IniReader, BoolAndString) {
  TempDir t;
  std::string p = t.write("b.ini",
                          "[Config]\n"
                          "A=\"TRUE\"\n"
                          "B=maybe\n"
                          "C=\n"
                          "D=1\n"
                          "E=no\n"
                          "F=Yes ;set\n");
  struct Case {
    const char *key;
    int found, value;
  };
  const Case cases[] = {{"A", 1, 1}, {"B", 1, 0}, {"C", 0, 0}, {"D", 1, 1},
                        {"E", 1, 0}, {"F", 1, 1}, {"Z", 0, 0}};
  for (const Case &c : cases) {
    // 7 is neither expected result, so the check on v proves that 0 is stored even for the empty C
    // and the missing Z.
    int32_t v = 7;
    EXPECT_EQ(ini_read_bool(p.c_str(), "Config", c.key, &v), c.found) << c.key;
    EXPECT_EQ(v, c.value) << c.key;
  }
  char out[INI_VALUE_MAX + 1] = "junk";
  EXPECT_EQ(ini_read_string(out, p.c_str(), "Config", "B"), 1);
  EXPECT_STREQ(out, "maybe");
  EXPECT_EQ(ini_read_string(out, p.c_str(), "Config", "Z"), 0);
  EXPECT_STREQ(out, "");
}

// Permission denied is final: the reader must give up at once rather than
// retry for most of a minute. Root reads every file, so the check runs in a
// child that has dropped to an ordinary account.
TEST(IniReader, UnreadableFileDoesNotStall) {
  TempDir t;
  // Lets another account enter the directory, so that the refusal comes from the file's own mode.
  chmod(t.path.c_str(), 0755);
  std::string p = t.write("locked.ini", "[Config]\nKey=1\n");
  chmod(p.c_str(), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is dropped first, because a process that has given up root may no longer change
    // it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    time_t start = time(nullptr);
    const char *v = ini_read_value(p.c_str(), "Config", "Key");
    // time counts whole seconds, so a quick read that crosses a tick already shows 1; only 2 or
    // more counts as a stall.
    _exit(v ? 1 : (time(nullptr) - start >= 2 ? 2 : 0));
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read anyway, 2: stalled, 3: could not drop rights";
}
