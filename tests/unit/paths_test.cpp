/*
 * Checks the path text helpers on literal strings, with both kinds of slash, drive letters, dots
 * and wildcards; no file has to exist. The helpers that take an output buffer return the text to
 * compare, and the `_static` forms need no buffer from the caller. The helpers that strip or
 * append work in place, so those tests first copy the literal into a writable array. Buffers hold
 * PATH_MAX_CHARS + 1 bytes, the extra one for the terminator.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "incw/paths.h"

struct PathCase {
  const char *path;
  const char *expected;
};

TEST(PathText, DirPart) {
  // A root keeps its slash, so "C:\b.txt" gives "C:\", while "dir/" loses it. Without any slash
  // the result is empty, except that dots and texts with a drive come back whole.
  const PathCase cases[] = {
      {"C:\\a\\b.txt", "C:\\a"}, {"C:\\b.txt", "C:\\"}, {"\\f", "\\"}, {"C:f", "C:f"},
      {"f.txt", ""},             {".", "."},            {"..", ".."},  {"C:", "C:"},
      {"C:\\", "C:\\"},          {"/", "/"},            {"dir/", "dir"}, {"/usr/lib/x.so", "/usr/lib"},
      {"", ""},
  };
  for (const PathCase &c : cases) {
    char out[PATH_MAX_CHARS + 1];
    EXPECT_STREQ(get_dir_part(c.path, out, PATH_MAX_CHARS), c.expected) << c.path;
  }
  // The path has nine characters against a limit of 7. Its folder "abc" would fit, so it is the
  // length of the input that is held to the limit.
  char small[8];
  EXPECT_STREQ(get_dir_part("abc\\defgh", small, 7), "") << "path at the limit gives nothing";
  EXPECT_STREQ(get_dir_part_static("a/b/c"), "a/b");
}

TEST(PathText, FileNameExtensionStem) {
  struct Case {
    const char *path, *name, *ext, *stem;
  };
  // The dot must lie in the last part of the path: "C:\x.d\file" has no extension. A bare "*"
  // counts as having the extension ".*".
  const Case cases[] = {
      {"C:\\a\\", "", "", ""},
      {"a/b", "b", "", "b"},
      {"..", "", ".", "."},
      {"C:\\x.d\\file", "file", "", "file"},
      {"a/b.c/d", "d", "", "d"},  // "/" ends the file name as "\" does
      {"*.*", "*.*", ".*", "*"},
      {"dir\\*", "*", ".*", "*"},
      {"C:\\x\\lib.dll", "lib.dll", ".dll", "lib"},
      {"C:\\x.d\\lib", "lib", "", "lib"},
      {"lib", "lib", "", "lib"},
      {".cfg", ".cfg", ".cfg", ""},
      {"C:lib", "C:lib", "", "C:lib"},  // no extension: the drive stays with the name
      {"C:lib.dll", "C:lib.dll", ".dll", "lib"},
      {"/home/u/archive.tar.gz", "archive.tar.gz", ".gz", "archive.tar"},
  };
  for (const Case &c : cases) {
    char out[PATH_MAX_CHARS + 1];
    EXPECT_STREQ(get_file_name(c.path, out), c.name) << c.path;
    EXPECT_STREQ(get_extension(c.path, out), c.ext) << c.path;
    EXPECT_STREQ(get_file_stem(c.path, out), c.stem) << c.path;
  }
  EXPECT_STREQ(get_file_name_static("x\\y.z"), "y.z");
  EXPECT_STREQ(get_extension_static("x\\y.z"), ".z");
}

TEST(PathText, StripLevels) {
  struct Case {
    const char *path;
    int n;
    const char *expected;
  };
  // Trailing slashes and blanks go first and use up no level, so "C:\a\b\c\\" less one level is
  // "C:\a\b".
  const Case cases[] = {
      {"C:\\a\\b\\c", 1, "C:\\a\\b"}, {"C:\\a\\b\\c", 3, "C:"}, {"C:\\a\\b\\c", 4, ""},
      {"C:\\a\\b\\c\\\\", 1, "C:\\a\\b"}, {"/a/b/ \t", 1, "/a"}, {"a/b", 0, "a/b"},
  };
  for (const Case &c : cases) {
    char buf[PATH_MAX_CHARS + 1];
    strcpy(buf, c.path);
    EXPECT_STREQ(path_strip_levels(buf, c.n), c.expected) << c.path << " " << c.n;
  }
}

TEST(PathText, AddSlashAndExtension) {
  // An empty path and a bare drive get no slash, and a final "/" is enough even when a backslash
  // is asked for.
  const PathCase slashes[] = {{"C:", "C:"}, {"C:\\", "C:\\"}, {"C:\\a", "C:\\a\\"}, {"", ""}, {"a/", "a/"}};
  for (const PathCase &c : slashes) {
    char buf[PATH_MAX_CHARS + 1];
    strcpy(buf, c.path);
    EXPECT_STREQ(add_trailing_slash(buf, '\\'), c.expected) << c.path;
  }
  for (const char *ext : {"txt", ".txt"}) {
    char buf[PATH_MAX_CHARS + 1] = "file";
    EXPECT_STREQ(add_extension(buf, ext), "file.txt");
  }
  char full[PATH_MAX_CHARS + 1];
  // Two characters are free and ".txt" needs four, so the extension is cut after its second
  // character.
  memset(full, 'a', PATH_MAX_CHARS - 2);
  full[PATH_MAX_CHARS - 2] = '\0';
  add_extension(full, "txt");
  EXPECT_EQ(strlen(full), (size_t)PATH_MAX_CHARS) << "never past the path limit";
}

TEST(PathText, RootAndWildcard) {
  EXPECT_TRUE(is_root_path("\\"));
  EXPECT_TRUE(is_root_path("/"));
  EXPECT_TRUE(is_root_path("C:\\"));
  EXPECT_TRUE(is_root_path("d:/"));
  EXPECT_FALSE(is_root_path("C:"));
  EXPECT_FALSE(is_root_path("1:\\"));
  EXPECT_FALSE(is_root_path("/tmp"));
  EXPECT_TRUE(has_wildcard("a*"));
  EXPECT_TRUE(has_wildcard("a?"));
  EXPECT_FALSE(has_wildcard("abc"));
  EXPECT_FALSE(has_wildcard(nullptr));
}
