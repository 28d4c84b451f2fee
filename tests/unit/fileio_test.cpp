/*
 * Checks file reading and writing, folder creation, environment expansion and shell-link resolving
 * against real files, mostly inside a temporary folder made by each test. What a call allocates
 * belongs to the test, and the release must match its source: heapstr_free for text buffers,
 * argv_free for line arrays, sys_string_free for resolved paths. Tests that lean on special kernel
 * files step aside when the system does not offer them in the expected form.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "incw/fileio.h"
#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/paths.h"
#include "incw/shellfolder.h"
#include "incw/strarray.h"
#include "incw/sysstring.h"
#include "tests/unit/temp_dir.h"

// Copies the lines and frees the array, so a test can compare plain vectors. A null entry becomes
// an empty string. argv_free gets the address of the local parameter, so the caller's own pointer
// keeps its old value and must not be used afterwards.
static std::vector<std::string> take_lines(char **lines, int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back(lines[i] ? lines[i] : "");
  argv_free(&lines, n);
  return v;
}

TEST(FileIo, ReadFileWholeAndBounded) {
  TempDir t;
  // The explicit length keeps the zero byte inside the data; built from the literal alone, the
  // string would end after the a.
  std::string bin("a\0b\xff", 4);
  t.write("bin", bin);
  t.write("empty", "");
  char *buf = nullptr;
  ASSERT_EQ(read_file(t.at("bin").c_str(), &buf, 0, "rb", 0), 4);
  EXPECT_EQ(std::string(buf, 4), bin);
  // The terminator sits just past the counted bytes, so the buffer holds at least one byte more
  // than the result says.
  EXPECT_EQ(buf[4], '\0');
  heapstr_free(&buf);
  EXPECT_EQ(read_file(t.at("bin").c_str(), &buf, 2, "rb", 0), 2);
  heapstr_free(&buf);
  EXPECT_EQ(read_file(t.at("empty").c_str(), &buf, 0, "rb", 0), 0);
  EXPECT_EQ(buf, nullptr) << "nothing allocated for an empty file";
  EXPECT_EQ(read_file(t.at("none").c_str(), &buf, 0, "rb", 0), 0);
  EXPECT_EQ(read_file("", &buf, 0, "rb", 0), 0);
}

// Files under /proc report a size of 0 whatever they hold: they are read to
// their end, in pieces when they hold more than a first guess.
TEST(FileIo, ReadFileReadsToTheEndWhateverTheSize) {
  for (const char *p : {"/proc/version", "/proc/kallsyms"}) {
    std::ifstream in(p, std::ios::binary);
    std::string want((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be read here, or that reports a real size, would not exercise reading on
    // past a size of 0.
    if (want.empty() || file_size64(p) != 0) continue;
    char *buf = nullptr;
    int n = read_file(p, &buf, 0, "rb", 0);
    // A negative count becomes 0 first, since cast to size_t it would ask for a huge string.
    EXPECT_EQ(std::string(buf ? buf : "", n > 0 ? (size_t)n : 0), want) << p;
    heapstr_free(&buf);
    EXPECT_EQ(read_file(p, &buf, 5, "rb", 0), 5) << p << " with a limit";
    EXPECT_EQ(std::string(buf, 5), want.substr(0, 5));
    heapstr_free(&buf);
  }
  // A device has no end to read to: it is no file.
  char *buf = nullptr;
  EXPECT_EQ(read_file_checked("/dev/zero", &buf, 0, "rb", 0), -1);
  EXPECT_EQ(buf, nullptr);
}

TEST(FileIo, ReadFileReportsWhatWasRead) {
  // Kernel attribute files list a size of a page but hold a few bytes: the
  // count must be what arrived, not what was asked for.
  const char *p = "/sys/devices/system/cpu/online";
  if (file_size64(p) != 4096) GTEST_SKIP() << "no attribute file of a listed page";
  char *buf = nullptr;
  int n = read_file(p, &buf, 0, "rb", 0);
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 4096);
  // strlen stops at the terminator after the last byte that arrived, so a count copied from the
  // listed 4096 would not agree with it.
  EXPECT_EQ((size_t)n, strlen(buf));
  heapstr_free(&buf);
  TempDir t;
  EXPECT_EQ(read_file(t.path.c_str(), &buf, 0, "rb", 0), 0) << "a folder is no file";
  EXPECT_EQ(buf, nullptr);
}

TEST(FileIo, ReadLines) {
  TempDir t;
  struct Case {
    const char *content;
    int keep_empty;
    std::vector<std::string> lines;
  };
  // keep_empty also decides what follows the last newline: a\nb\n gives a third, empty line with 1
  // and just a and b with 0. The \r goes with its \n, so the middle line of x\r\n\r\ny counts as
  // empty.
  const Case cases[] = {
      {"a\nb\n", 1, {"a", "b", ""}},
      {"a\nb\n", 0, {"a", "b"}},
      {"x\r\n\r\ny", 1, {"x", "", "y"}},
      {"x\r\n\r\ny", 0, {"x", "y"}},
  };
  for (const Case &c : cases) {
    std::string p = t.write("lines", c.content);
    char **lines = nullptr;
    // Starting at -1 proves that read_lines itself stores the 0.
    short err = -1;
    int n = read_lines(p.c_str(), &lines, &err, "rb", c.keep_empty, 0);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(take_lines(lines, n), c.lines) << c.content;
  }
  char **lines = nullptr;
  short err = 0;
  EXPECT_EQ(read_lines(t.at("none").c_str(), &lines, &err, "rb", 0, 0), 0);
  EXPECT_EQ(err, 2);
  EXPECT_EQ(read_lines("", &lines, &err, "rb", 0, 0), 0);
  EXPECT_EQ(err, 1);
  // The loop above left a readable file named lines, so the null output pointer is the only reason
  // to fail here. It shares code 1 with the empty name, while a missing file gives 2.
  EXPECT_EQ(read_lines(t.at("lines").c_str(), nullptr, &err, "rb", 0, 0), 0);
  EXPECT_EQ(err, 1);
  for (int keep_empty : {0, 1}) {
    lines = nullptr;
    EXPECT_EQ(read_lines(t.path.c_str(), &lines, &err, "rb", keep_empty, 0), 0)
        << "a folder is no file of lines, keep_empty " << keep_empty;
    EXPECT_EQ(lines, nullptr);
  }
}

TEST(FileIo, LongLineArrivesInPieces) {
  TempDir t;
  // The 8202 letters come back as entries of 8192 and 10, so a caller cannot take each entry for a
  // whole line of the file.
  std::string p = t.write("long", std::string(8192 + 10, 'q') + "\n");
  char **lines = nullptr;
  int n = read_lines(p.c_str(), &lines, nullptr, "rb", 0, 0);
  std::vector<std::string> v = take_lines(lines, n);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].size(), 8192u);
  EXPECT_EQ(v[1].size(), 10u);
}

TEST(FileIo, WriteTruncateAndAppend) {
  TempDir t;
  std::string p = t.at("w");
  // The last argument picks the mode: 1 starts the file afresh, 0 appends. Hence 3 + 2 = 5 bytes
  // after two writes, and 1 byte after the third.
  EXPECT_EQ(write_file(p.c_str(), "abc", 3, 1), 1);
  EXPECT_EQ(write_file(p.c_str(), "de", 2, 0), 1);
  EXPECT_EQ(file_size64(p.c_str()), 5u);
  EXPECT_EQ(write_file(p.c_str(), "z", 1, 1), 1);
  EXPECT_EQ(file_size64(p.c_str()), 1u);
  EXPECT_EQ(write_file("", "z", 1, 1), 0);
  EXPECT_EQ(write_file(p.c_str(), nullptr, 1, 1), 0);
  EXPECT_EQ(write_file(t.at("no/such/dir").c_str(), "z", 1, 1), 0);
}

TEST(FileIo, WriteToFullDeviceFails) {
  // The bytes never reach the device: success would hide lost data.
  if (!path_exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(write_file("/dev/full", "data", 4, 1), 0);
}

TEST(FileIo, MakeDirs) {
  TempDir t;
  std::filesystem::create_directory(t.at("a"));
  // The result counts the folders created: a is already there, so b and c make 2.
  EXPECT_EQ(make_dirs((t.path + "\\a\\b\\c").c_str()), 2);
  EXPECT_TRUE(dir_exists(t.at("a/b/c").c_str()));
  EXPECT_EQ(make_dirs(t.at("a/b/c").c_str()), 0) << "existing folders add nothing";
  // A server name, with or without a share, is a root and not a folder to create.
  EXPECT_EQ(make_dirs("\\\\srv"), 0);
  EXPECT_EQ(make_dirs("\\\\srv\\share"), 0);
  EXPECT_EQ(make_dirs(""), 0);
}

TEST(FileIo, ExpandEnvVars) {
  setenv("ZEMLO_T_DIR", "/tmp/t", 1);
  setenv("ZEMLO_T_EMPTY", "", 1);
  unsetenv("ZEMLO_T_NOPE");
  // An unknown name inside other text vanishes, but a text that would expand to nothing stays as
  // it was: x%ZEMLO_T_NOPE%y gives xy, while %ZEMLO_T_NOPE% alone is kept. A variable set to an
  // empty value is treated alike.
  const char *cases[][2] = {
      {"%ZEMLO_T_DIR%\\x", "/tmp/t\\x"}, {"a%%b", "ab"},    {"%ZEMLO_T_NOPE%", "%ZEMLO_T_NOPE%"},
      {"x%ZEMLO_T_NOPE%y", "xy"},        {"50%", "50"},     {"%ZEMLO_T_EMPTY%", "%ZEMLO_T_EMPTY%"},
      {"plain", "plain"},
  };
  for (auto &c : cases) {
    char *s = nullptr;
    heapstr_append(&s, c[0], 0);
    EXPECT_STREQ(expand_env_vars(&s), c[1]) << c[0];
    heapstr_free(&s);
  }
  char *none = nullptr;
  EXPECT_EQ(expand_env_vars(&none), nullptr);
}

// A minimal shell-link file: header, no item list, a link-info block whose
// local base path and common suffix name the target.
static std::string make_lnk(const std::string &base, const std::string &suffix) {
  std::string b(0x4C, '\0');
  b[0] = 0x4C;
  b[0x14] = 0x02;  // has link info
  // Appends the value low byte first by shifting, whatever the byte order of the host.
  auto put32 = [](std::string &s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += (char)(v >> (8 * i));
  };
  std::string info;
  uint32_t base_at = 0x1C, suffix_at = base_at + (uint32_t)base.size() + 1;
  uint32_t size = suffix_at + (uint32_t)suffix.size() + 1;
  put32(info, size);
  put32(info, 0x1C);
  put32(info, 1);  // volume id and local base path
  put32(info, 0);
  put32(info, base_at);
  put32(info, 0);
  put32(info, suffix_at);
  info += base + '\0' + suffix + '\0';
  return b + info;
}

TEST(ShellFolder, ShortcutsAndLinks) {
  TempDir t;
  t.write("target.LNK", make_lnk("C:\\Games\\", "run.exe"));
  // The content is a valid link, so the refusal below can only come from the name, which does not
  // end in .lnk.
  t.write("target.lnk.txt", make_lnk("C:\\x", ""));
  t.write("broken.lnk", "not a link");
  t.write("real", "r");
  ASSERT_EQ(symlink(t.at("real").c_str(), t.at("sym").c_str()), 0);
  char *s = resolve_shortcut(t.at("target.LNK").c_str());
  EXPECT_STREQ(s, "C:\\Games\\run.exe");
  sys_string_free(s);
  s = resolve_shortcut(t.at("sym").c_str());
  EXPECT_STREQ(s, t.at("real").c_str()) << "symbolic links are followed";
  sys_string_free(s);
  EXPECT_EQ(resolve_shortcut(t.at("broken.lnk").c_str()), nullptr);
  EXPECT_EQ(resolve_shortcut(t.at("none.lnk").c_str()), nullptr);

  char out[PATH_MAX_CHARS + 1] = "";
  EXPECT_EQ(resolve_lnk_path(t.at("target.LNK").c_str(), out, PATH_MAX_CHARS), 1);
  EXPECT_STREQ(out, "C:\\Games\\run.exe");
  EXPECT_EQ(resolve_lnk_path(t.at("target.LNK").c_str(), out, 5), 0) << "too long for the buffer";
  EXPECT_EQ(resolve_lnk_path(t.at("target.lnk.txt").c_str(), out, PATH_MAX_CHARS), 0);
}

TEST(ShellFolder, SpecialFolders) {
  const char *old_xdg = getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the text getenv returned; old_xdg is later only
  // compared with null.
  std::string saved = old_xdg ? old_xdg : "";
  setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
  char *s = get_special_folder(CSIDL_LOCAL_APPDATA);
  EXPECT_STREQ(s, "/x/cfg");
  sys_string_free(s);
  unsetenv("XDG_CONFIG_HOME");
  s = get_special_folder(CSIDL_LOCAL_APPDATA);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s), std::string(getenv("HOME")) + "/.config");
  sys_string_free(s);
  EXPECT_EQ(get_special_folder(0x7777), nullptr);
  if (old_xdg) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}
