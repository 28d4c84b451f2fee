/*
 * Asks the same questions of plain paths, Windows-style paths and wildcards, and checks that the
 * answers agree with one mapping in which drive C: is the root and other drive letters do not
 * exist. Files are made in a temporary folder first and then queried, measured or moved, while the
 * drive checks use the running system. Several results are codes rather than plain truth values,
 * so the tests compare exact numbers.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "incw/filequery.h"
#include "incw/paths.h"
#include "platform/fs.h"
#include "tests/unit/temp_dir.h"

TEST(FileQuery, ExistenceKindAndSize) {
  TempDir t;
  t.write("data.TXT", "12345");
  std::filesystem::create_directory(t.at("sub"));
  // The same folder spelled with backslashes, to show that both spellings reach one file.
  std::string back = t.path;
  for (char &c : back)
    if (c == '/') c = '\\';
  struct Case {
    std::string path;
    short exists, is_dir, dir_exists;
    uint64_t size;
  };
  const Case cases[] = {
      {t.at("data.TXT"), 1, 0, 0, 5},
      {back + "\\data.TXT", 1, 0, 0, 5},  // backslashes reach the OS as slashes
      {t.at("*.txt"), 1, 0, 0, 0},        // wildcards ignore ASCII case; no size for them
      {t.at("d?ta.*"), 1, 0, 0, 0},
      {t.at("sub"), 1, 1, 1, 0},
      {t.at("sub") + "\\", 1, 1, 1, 0},
      {t.at("s*"), 1, 0, 1, 0},  // a wildcard name is never "a directory"
      {t.at("missing"), 0, 0, 0, 0},
      {t.at("*.none"), 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(path_exists(c.path.c_str()), c.exists) << c.path;
    EXPECT_EQ(is_directory(c.path.c_str()), c.is_dir) << c.path;
    EXPECT_EQ(dir_exists(c.path.c_str()), c.dir_exists) << c.path;
    EXPECT_EQ(file_size64(c.path.c_str()), c.size) << c.path;
  }
  // dir_exists accepted the same s* above because it matches sub; this variant does not expand
  // wildcards.
  EXPECT_EQ(dir_exists_nowild(t.at("s*").c_str()), 0);
  // file_size64 gives 0 for this pattern, while file_size_find takes the size of the file it
  // matches.
  EXPECT_EQ(file_size_find(t.at("*.txt").c_str()), 5u);
  EXPECT_EQ(file_size_stdio(t.at("data.TXT").c_str()), 5u);
  EXPECT_EQ(file_size_stdio(t.at("missing").c_str()), 0u);
  EXPECT_EQ(file_size_stdio(t.at("sub").c_str()), 0u) << "a folder does not open as a file";
  EXPECT_EQ(is_directory("."), 1);
  EXPECT_EQ(is_directory("/"), 1);
}

// The one translation of Windows paths: separators, and drive C: as the root.
TEST(FileQuery, OsPathOfWindowsPaths) {
  const char *cases[][2] = {
      {"C:", "/"},           {"c:", "/"},          {"C:\\", "/"},       {"C:/", "/"},
      {"C:\\tmp\\x", "/tmp/x"}, {"c:/tmp", "/tmp"},   {"C:tmp", "C:tmp"},  // drive-relative: a name
      {"D:\\x", "D:/x"},      {"\\a\\b", "/a/b"},    {"xC:/", "xC:/"},      {"", ""},
  };
  // Only a C: at the very start followed by a separator or the end is mapped: C:\tmp\x becomes
  // /tmp/x, but C:tmp and xC:/ keep their letters.
  for (const auto &c : cases) EXPECT_EQ(os_path(c[0]), c[1]) << c[0];
  EXPECT_EQ(is_directory("C:"), 1);
  EXPECT_EQ(is_directory("C:\\"), 1);
  EXPECT_EQ(is_directory("Q:"), 0);
  EXPECT_EQ(path_exists("C:/"), 1);
}

TEST(FileQuery, StreamLengthRewinds) {
  TempDir t;
  FILE *f = fopen(t.write("s", "abcdefgh").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Two reads move the position to 2, so the 0 checked below shows a rewind to the start and not a
  // return to the earlier place.
  fgetc(f);
  fgetc(f);
  EXPECT_EQ(stream_length(f), 8u);
  EXPECT_EQ(ftell(f), 0);
  EXPECT_EQ(stream_is_valid(f), 1);
  fclose(f);
  EXPECT_EQ(stream_length(nullptr), 0u);
}

struct PathPair {
  const char *name, *full;
};

TEST(FileQuery, FullPathFoldsDots) {
  char buf[PATH_MAX_CHARS + 1];
  EXPECT_STREQ(full_path("/a/./b/../c", buf), "/a/c");
  EXPECT_STREQ(full_path("\\x\\y", buf), "/x/y");
  // Folding keeps the trailing separator apart from the dots: /a/b/../ gives /a/ but /a/b/.. gives
  // /a. The root stays a single slash.
  const PathPair kept[] = {{"/a/b/", "/a/b/"}, {"\\a\\b\\", "/a/b/"}, {"/a/b/../", "/a/"},
                           {"/a/b/..", "/a"},  {"/", "/"},                  {"//", "/"}};
  for (const PathPair &c : kept)
    EXPECT_STREQ(full_path(c.name, buf), c.full) << "a trailing separator stays: " << c.name;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(full_path("rel", buf)), std::string(cwd) + "/rel");
  // An empty name leaves the caller's buffer untouched, so its earlier text comes back.
  strcpy(buf, "kept");
  EXPECT_STREQ(full_path("", buf), "kept");
}

TEST(FileQuery, MoveChecked) {
  TempDir t;
  t.write("a", "A");
  t.write("b", "B");
  std::filesystem::create_directory(t.at("dir"));
  // The codes are -1 for a missing source, -2 for a target that exists when the last argument
  // forbids replacing it, 1 for a move and 0 for a move that failed. The steps build on each
  // other: a must survive the refused move to be moved into dir next.
  EXPECT_EQ(move_file_checked(t.at("none").c_str(), t.at("x").c_str(), 0), -1);
  EXPECT_EQ(move_file_checked(t.at("a").c_str(), t.at("b").c_str(), 0), -2);
  EXPECT_EQ(file_size64(t.at("a").c_str()), 1u) << "nothing moved";
  EXPECT_EQ(move_file_checked(t.at("a").c_str(), t.at("dir").c_str(), 0), 1);
  EXPECT_TRUE(path_exists(t.at("dir/a").c_str())) << "keeps the source's name in a folder";
  EXPECT_EQ(move_file_checked(t.at("dir/a").c_str(), t.at("b").c_str(), 1), 1);
  EXPECT_FALSE(path_exists(t.at("dir/a").c_str()));
  t.write("ro", "R");
  // A plain rename on Linux needs write permission on the folder, not on the replaced file, so the
  // mode of the target has to be looked at separately.
  chmod(t.at("ro").c_str(), 0444);
  EXPECT_EQ(move_file_checked(t.at("b").c_str(), t.at("ro").c_str(), 1), 0) << "a read-only file is not replaced";
  EXPECT_TRUE(path_exists(t.at("b").c_str()));
}

TEST(FileQuery, DrivesAndRoom) {
  EXPECT_EQ(drive_type(""), 0u);
  EXPECT_EQ(drive_type("/tmp"), 3u);
  EXPECT_EQ(drive_type("Q:\\"), 1u);
  // Ready is -1, not 1, so a caller must test for non-zero.
  EXPECT_EQ(drive_is_ready("/tmp"), -1);
  EXPECT_EQ(drive_is_ready("Q:"), 0);
  EXPECT_GT(disk_free_bytes("/tmp"), 0);
  EXPECT_GT(disk_free_bytes("/tmp/no/such/file"), 0) << "asks the volume that holds it";
  EXPECT_GE(disk_total_bytes("/tmp"), disk_free_bytes("/tmp"));
  // The root answers as drive C:; other letters are not there.
  EXPECT_EQ(drive_type("C:"), 3u);
  EXPECT_EQ(drive_type("c:\\x"), 3u);
  EXPECT_EQ(drive_is_ready("C:"), -1);
  EXPECT_EQ(drive_type("D:"), 1u);
  EXPECT_GT(disk_free_bytes("C:"), 0);
  // Totals are compared because free space may change between two calls.
  EXPECT_EQ(disk_total_bytes("C:"), disk_total_bytes("/"));
  EXPECT_EQ(disk_free_bytes("D:"), 0);
  EXPECT_EQ(disk_total_bytes("D:\\"), 0);
  EXPECT_EQ(disk_total_bytes(""), 0);
}

TEST(FileQuery, WildcardRules) {
  struct Case {
    const char *pattern, *name;
    bool match;
  };
  // *.* also matches a name without a dot, ? needs exactly one character, and a pattern must cover
  // the name to its end, so *.c does not match x.cc.
  const Case cases[] = {
      {"*.*", "noext", true}, {"*.txt", "A.TXT", true}, {"a?c", "abc", true}, {"a?c", "ac", false},
      {"*b*", "abc", true},   {"*.c", "x.cc", false},   {"", "", true},       {"x", "", false},
  };
  for (const Case &c : cases) EXPECT_EQ(fs_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}
