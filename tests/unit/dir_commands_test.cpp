// glob, ls and the path, folder, temporary-name and disk commands.
#include <algorithm>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "incw/filequery.h"
#include "syscommands/directories.h"
#include "syscommands/options.h"
#include "tests/unit/files_fixture.h"

namespace {

// Sets an entry's modification time to a fixed UTC moment.
void stamp(const std::string &path, time_t when) {
  // utimensat takes the access time first and the modification time second. Both get the same
  // whole second, with zero nanoseconds.
  struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

// Sets up the state these tests share: a time zone far from UTC and, for tests that call tree(), a
// small set of files and folders with known sizes. The tests use relative names, so they depend on
// the current folder as well as on the zone.
class DirCommandsTest : public FilesTest {
protected:
  void SetUp() override {
    FilesTest::SetUp();
    // Listed times are as the file system stores them, whatever the zone.
    const char *tz = getenv("TZ");
    // The text is copied before setenv, because the pointer from getenv may stop being valid once
    // the variable changes. had_tz keeps an unset TZ apart from one set to an empty text.
    saved_tz = tz ? tz : "";
    had_tz = tz != nullptr;
    // Auckland runs 12 or 13 hours ahead of UTC, so a listing in local time would show. The stamp
    // 1700000000 would read 15/11/2023 11:13:20 there instead of 14/11/2023 22:13:20.
    setenv("TZ", "Pacific/Auckland", 1);
    tzset();
  }
  void TearDown() override {
    if (had_tz)
      setenv("TZ", saved_tz.c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps the zone it last read, so it must read TZ again after the old value is
    // back, or later tests in this process would run with the changed zone.
    tzset();
    FilesTest::TearDown();
  }
  // a.txt, {my file.txt}, b.log, sub/ with c.txt and deep/d.txt.
  void tree() {
    // Other tests count on these sizes and texts: b.log must stay 10 bytes for filesize, and a.txt
    // must stay "aaa" for readfile. A new entry here changes the listings and counts below.
    write("a.txt", "aaa");
    write("my file.txt", "m");
    write("b.log", "0123456789");
    std::filesystem::create_directories(dir.at("sub/deep"));
    write("sub/c.txt", "cc");
    write("sub/deep/d.txt", "d");
  }
  std::string saved_tz;
  bool had_tz = false;
};

// Matching minds case unless -nocase is given. A folder written in the pattern stays in the
// answers (sub/c.txt), while one given by -directory does not (c.txt). A name with a space comes
// back braced, so the answer can be read as a list.
TEST_F(DirCommandsTest, Glob) {
  tree();
  std::string here = dir.path;
  struct Case {
    std::string script, result;
  } cases[] = {
      {"glob *.txt", "a.txt {my file.txt}"},
      {"glob", "a.txt b.log {my file.txt} sub"},
      {"glob -type d *", "sub"},
      {"glob -type f *", "a.txt b.log {my file.txt}"},
      {"glob -type df *", "a.txt b.log {my file.txt} sub"},
      {"glob -nocase *.TXT", "a.txt {my file.txt}"},
      {"glob *.TXT", ""},
      {"glob sub/*.txt", "sub/c.txt"},
      {"glob " + here + "/sub/*", here + "/sub/c.txt " + here + "/sub/deep"},
      {"glob -directory sub *.txt", "c.txt"},
      {"glob ?.txt", "a.txt"},
      {"glob nothing*", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
}

// Plain lines end in CR LF and show names bare. With -list each name gets a pair of braces, and a
// name with a space, already braced as a list element, ends up with two. The -ad form keeps
// folders only, and -af files only.
TEST_F(DirCommandsTest, LsLinesAndLists) {
  tree();
  write(".hidden", "h");
  struct Case {
    const char *script, *result;
  } cases[] = {
      {"ls", ".hidden\r\na.txt\r\nb.log\r\nmy file.txt\r\nsub\r\n"},
      {"ls -la", ".hidden\r\na.txt\r\nb.log\r\nmy file.txt\r\nsub\r\n"},
      {"ls *.txt", "a.txt\r\nmy file.txt\r\n"},
      {"ls . -list", "{.hidden} {a.txt} {b.log} {{my file.txt}} {sub}"},
      {"ls *.txt -list", "{a.txt} {{my file.txt}}"},
      {"ls . -ad", "sub\r\n"},
      {"ls . -af -list", "{.hidden} {a.txt} {b.log} {{my file.txt}}"},
      {"ls sub -path", "sub/c.txt\r\nsub/deep\r\n"},
      {"ls SUB/*.TXT -lc", ""},
      {"ls nothing*", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
  // With a variable named after -list, the list goes into the variable and the answer is the
  // number of names.
  EXPECT_EQ(eval("ls *.txt -list names"), "2");
  EXPECT_EQ(var("names"), "{a.txt} {{my file.txt}}");
  EXPECT_EQ(eval("ls *.txt -array arr"), "2");
  // Elements are numbered from 0, so the second of the two names is at index 1.
  EXPECT_EQ(eval("set arr(1)"), "my file.txt");
  // The array from the run above still exists, and filling it a second time is refused instead of
  // overwriting it. The answer is ignored here, as the code and the message tell the outcome.
  eval("ls *.txt -array arr");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "ls: Variable 'arr' exists at level 0 in root\r\n");
}

TEST_F(DirCommandsTest, LsLongFormWithFixedTimes) {
  write("a.txt", "aaa");
  write("big.bin", "");
  // The size is past what 32 bits hold, so a narrowed size would show in the checks below. 5LL
  // makes the shift 64 bits wide: 5 times 2^30 is 5368709120.
  ASSERT_EQ(truncate(dir.at("big.bin").c_str(), 5LL << 30), 0);  // sparse, 5 GiB
  stamp(dir.at("a.txt"), 1700000000);                          // 2023-11-14 22:13:20 UTC
  // This moment lies beyond 2147483647, the last second a signed 32-bit time can hold.
  stamp(dir.at("big.bin"), 4102444800);                        // 2100-01-01 00:00:00 UTC
  // The size is set to the right in a column of 15 characters after the time and a space: 14
  // blanks and "3", or 5 blanks and the ten digits of 5368709120.
  EXPECT_EQ(eval("ls * -la"), "14/11/2023 22:13:20 " + std::string(14, ' ') + "3 a.txt\r\n" +
                                 "01/01/2100 00:00:00 " + std::string(5, ' ') + "5368709120 big.bin\r\n");
  // The list form drops the padding: one space parts the fields, and each file is one braced
  // element.
  EXPECT_EQ(eval("ls * -la -list"), "{14/11/2023 22:13:20 3 a.txt} {01/01/2100 00:00:00 5368709120 big.bin}");
  EXPECT_EQ(eval("filesize big.bin"), "5368709120");
  EXPECT_EQ(eval("file size big.bin"), "5368709120");
  eval("file stat big.bin st");
  EXPECT_EQ(eval("set st(size)"), "5368709120");
}

TEST_F(DirCommandsTest, LsRecursive) {
  tree();
  read_only(dir.at("b.log"));
  // With -r the line form braces a name that has a space, which the form without -r does not.
  // Names come without their folder, the upper folder's files ahead of the deeper ones.
  EXPECT_EQ(eval("ls *.txt -r"), "a.txt\r\n{my file.txt}\r\nc.txt\r\nd.txt\r\n");
  EXPECT_EQ(eval("ls *.txt -r -list"), "a.txt {{my file.txt}} c.txt d.txt");
  // With -r, -path answers with full paths whose links are resolved, so the expected text starts
  // from the canonical folder. A temporary folder reached through a link would not match
  // otherwise.
  std::string full = std::filesystem::canonical(dir.path).string();
  EXPECT_EQ(eval("ls sub/*.txt -r -path"), full + "/sub/c.txt\r\n" + full + "/sub/deep/d.txt\r\n");
  EXPECT_EQ(eval("ls . -r -ad"), "sub\r\ndeep\r\n");
  EXPECT_EQ(eval("ls . -r -af -list"), "a.txt b.log {{my file.txt}} c.txt d.txt");
  // The pattern *.* also takes names without a dot: five files plus sub and deep make 7. The last
  // index is therefore 6, and it holds the deepest file.
  EXPECT_EQ(eval("ls *.* -r -array all"), "7");
  EXPECT_EQ(eval("set all(6)"), "d.txt");
  // The target "." is read from the link's own folder, so loop points back at sub. Entering it
  // would list c.txt again and could go round without end.
  std::filesystem::create_directory_symlink(".", dir.at("sub/loop"));
  EXPECT_EQ(eval("ls *.txt -r -list"), "a.txt {{my file.txt}} c.txt d.txt") << "a linked folder is not entered";
}

// is_file accepts a pattern (*.log matches b.log), but is_dir does not, so s* answers 0 although
// sub is there. is_dir also takes a name wrapped in an extra pair of braces.
TEST_F(DirCommandsTest, PathTests) {
  tree();
  struct Case {
    const char *script, *result;
  } cases[] = {
      {"is_file a.txt", "1"},   {"is_file sub", "0"},     {"is_file missing", "0"}, {"is_file *.log", "1"},
      {"is_dir sub", "1"},      {"is_dir {{sub}}", "1"},  {"is_dir a.txt", "0"},    {"is_dir NUL", "0"},
      {"is_dir /", "1"},        {"is_dir sub/", "1"},     {"is_dir s*", "0"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
  eval("is_file a b");
  EXPECT_EQ(code, 6);
}

// Drive C: is the root: "C:" alone or before either separator names "/",
// for every command that takes a path.
TEST_F(DirCommandsTest, DriveCIsTheRoot) {
  tree();
  // opt_escape is shared by the whole process, so it is saved here and put back after the loop.
  // The rows are checked with EXPECT, which lets a failing row go on to that last step.
  int16_t saved_escape = opt_escape;
  opt_escape = 0;  // backslashes stay separators
  std::string here = dir.path, back = "C:" + dir.path;
  for (char &c : back)
    if (c == '/') c = '\\';
  // The paths are stored through set_var and not written into a script, so their backslashes reach
  // the variables untouched by parsing.
  ASSERT_EQ(set_var(&interp, "p", ("C:" + here).c_str()), 0);
  ASSERT_EQ(set_var(&interp, "q", back.c_str()), 0);
  ASSERT_EQ(set_var(&interp, "root", "C:\\"), 0);
  // The rows depend on their order. new.txt is written before it is read, the folder made is
  // created, tested and removed under three spellings, and the cd rows come last because they move
  // the current folder under the relative names. glob keeps the "C:" it was given and turns
  // backslashes into slashes, while normal_path drops the drive.
  struct Case {
    std::string script, result;
  } cases[] = {
      {"is_dir C:", "1"},
      {"is_dir C:/", "1"},
      {"is_dir $root", "1"},
      {"is_dir c:", "1"},
      {"is_dir D:", "0"},
      {"is_dir D:/", "0"},
      {"is_dir $p/sub", "1"},
      {"is_dir $q\\sub", "1"},
      {"is_file $p/a.txt", "1"},
      {"is_file C:", "0"},
      {"file exists C:", "1"},
      {"file exists C:/", "1"},
      {"file exists $p/b.log", "1"},
      {"file exists $q\\b.log", "1"},
      {"file exists $p/none", "0"},
      {"file isdirectory C:", "1"},
      {"glob $p/sub/*", "C:" + here + "/sub/c.txt C:" + here + "/sub/deep"},
      {"glob -type f $q\\sub\\*", "C:" + here + "/sub/c.txt"},
      {"normal_path C:", "/"},
      {"normal_path C:/", "/"},
      {"normal_path $root", "/"},
      {"file exists $root", "1"},
      {"normal_path C:/tmp", "/tmp"},
      {"normal_path $p/sub/../a.txt", here + "/a.txt"},
      {"readfile $q\\a.txt", "aaa"},
      {"filesize $p/b.log", "10"},
      {"writefile $p/new.txt xyz", "1"},
      {"readfile new.txt", "xyz"},
      {"mkdir $p/made", "1"},
      {"is_dir made", "1"},
      {"rmdir $q\\made", "1"},
      {"ls $p/*.log -list", "{b.log}"},
      {"cd $q\\sub", "1"},
      {"pwd", here + "/sub"},
      {"cd C:/", "1"},
      {"pwd", "/"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
  opt_escape = saved_escape;
}

TEST_F(DirCommandsTest, CurrentFolder) {
  tree();
  // The system's own reading of the current folder is used instead of dir.path, as the two differ
  // when the temporary folder is reached through a link.
  std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(eval("pwd"), here);
  EXPECT_EQ(eval("getcwd -unix"), here);
  EXPECT_EQ(eval("cd sub/"), "1");
  EXPECT_EQ(eval("pwd"), here + "/sub");
  EXPECT_EQ(eval("cd {deep\\\\}"), "1") << "an escaped backslash is a separator";
  EXPECT_EQ(eval("chdir ../.."), "1");
  EXPECT_EQ(eval("pwd"), here);
  EXPECT_EQ(eval("cd missing"), "0");
  EXPECT_EQ(eval("set r keep; cd"), "keep") << "no path, nothing done";
  // The handler of cd is registered under the name "cd.." as well. That call has no argument, so
  // the step up must come from the command's name, unlike a bare cd, which does nothing.
  zemloRegisterCommand(&interp, "cd..", zemloCommandCd, nullptr, 0);
  EXPECT_EQ(eval("cd sub; cd.."), "1");
  EXPECT_EQ(eval("pwd"), here);
  EXPECT_EQ(eval("cd /"), "1");
  EXPECT_EQ(eval("pwd"), "/");
}

TEST_F(DirCommandsTest, GetcwdEscapesItsResult) {
  // A dollar sign starts a variable in a script, which makes this folder name one that needs
  // escaping.
  std::filesystem::create_directory(dir.at("a$b"));
  std::filesystem::current_path(dir.at("a$b"));
  std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(eval("pwd"), here);
  // The last two characters, "$b", are cut off and put back with a backslash before the dollar.
  // pwd gives the same folder without the escape.
  EXPECT_EQ(eval("getcwd"), here.substr(0, here.size() - 2) + "\\$b");
}

// mkdir fails on an existing folder. mkdirs makes the missing levels and answers 1 if something
// was new, so one/two/three succeeds although one exists. rmdir removes empty folders only.
TEST_F(DirCommandsTest, FoldersMadeAndRemoved) {
  EXPECT_EQ(eval("mkdir one"), "1");
  EXPECT_EQ(eval("md one"), "0") << "already there";
  EXPECT_EQ(eval("mkdirs one/two/three"), "1");
  EXPECT_TRUE(std::filesystem::is_directory(dir.at("one/two/three")));
  EXPECT_EQ(eval("mkdirs one/two/three"), "0") << "nothing new";
  EXPECT_EQ(eval("rmdir one"), "0") << "not empty";
  EXPECT_EQ(eval("rmdir one/two/three"), "1");
  EXPECT_EQ(eval("rmdir one/two/three"), "0");
  eval("mkdir");
  EXPECT_EQ(code, 6);
}

TEST_F(DirCommandsTest, MktempCreatesThePrivateFile) {
  std::string name = eval("mktemp txt .");
  ASSERT_EQ(code, 0);
  std::string here = std::filesystem::current_path().string();
  // The length is the folder, a slash, eight characters of name and the four of ".txt". A folder
  // of 20 characters gives 33.
  ASSERT_EQ(name.size(), here.size() + 1 + 8 + 4) << name;
  EXPECT_EQ(name.substr(0, here.size() + 1), here + "/");
  EXPECT_EQ(name.substr(name.size() - 4), ".txt");
  struct stat st;
  ASSERT_EQ(stat(name.c_str(), &st), 0) << "the file is made, so the name is ours";
  // The mask drops the file type bits, leaving 0600: read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  std::string other = eval("mktemp .log .");
  EXPECT_EQ(other.substr(other.size() - 4), ".log") << "a given dot is not doubled";
  EXPECT_NE(other, name);
  std::string bare = eval("mktemp {} .");
  // The search starts at the first character after the folder and its slash, since a dot in the
  // folder's own path must not count.
  EXPECT_EQ(bare.find('.', here.size() + 1), std::string::npos) << "no extension asked, none given: " << bare;
}

TEST_F(DirCommandsTest, MktempFolders) {
  std::string made = eval("mktemp tmp newdir");
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.at("newdir"))) << "a missing folder is made";
  // rfind with position 0 looks only at the start, so this asks whether the name begins with the
  // new folder's path.
  EXPECT_EQ(made.rfind(std::filesystem::current_path().string() + "/newdir/", 0), 0u) << made;
  // Without arguments mktemp takes its folder from the variable temp, in lower case, and its
  // extension is tmp.
  setenv("temp", dir.path.c_str(), 1);
  std::string in_temp = eval("mktemp");
  unsetenv("temp");
  EXPECT_EQ(in_temp.rfind(dir.path + "/", 0), 0u) << in_temp;
  EXPECT_EQ(in_temp.substr(in_temp.size() - 4), ".tmp");
  // A network share, a name with a colon, a drive other than C: and a folder whose parent is
  // missing fail with the same message. Only the last level of a path is made, as newdir was
  // above.
  for (const char *bad : {"mktemp tmp {\\\\\\\\server\\\\share}", "mktemp tmp x:y", "mktemp tmp D:/tmp",
                          "mktemp tmp missing/deeper"}) {
    eval(bad);
    EXPECT_EQ(code, 1) << bad;
    EXPECT_EQ(error_msg(), "mktemp: Failed to create temp file or folder at level 0 in root\r\n") << bad;
  }
}

TEST_F(DirCommandsTest, FullPathsAndLinks) {
  write("target.txt", "t");
  std::filesystem::create_symlink(dir.at("target.txt"), dir.at("short.lnk"));
  std::string full = std::filesystem::canonical(dir.path).string();
  // Neither a nor b exists: the path is worked out from its text and the current folder.
  EXPECT_EQ(eval("normal_path a/../b"), std::filesystem::current_path().string() + "/b");
  EXPECT_EQ(eval("normal_path {}"), "");
  EXPECT_EQ(eval("link_to_path short.lnk"), full + "/target.txt");
  EXPECT_EQ(eval("set r keep; link_to_path target.txt"), "keep");
  EXPECT_EQ(code, 1) << "no shortcut: code 1 without a message";
  EXPECT_EQ(error_msg(), "");
}

// A drive may be given as a letter in either case, with or without a colon, and / counts as C:. A
// letter without a drive answers 0 from diskstat, while something that is no letter is an error.
TEST_F(DirCommandsTest, Disks) {
  struct Case {
    const char *script, *result;
  } cases[] = {
      {"disktype C", "3"},      {"disktype c:", "3"},      {"disktype D:", "1"},     {"disktype /", "3"},
      {"diskstat c:", "1"},     {"diskstat q:", "0"},      {"diskstat c: -name", "C:"}, {"diskfree D", "0"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
  // Other work on the machine changes the free room between readings: the
  // command's figure must lie among the readings taken around it.
  const long long before = static_cast<long long>(disk_free_bytes("/"));
  const long long got = std::stoll(eval("diskfree C"));
  const long long after = static_cast<long long>(disk_free_bytes("/"));
  // 512 MiB are allowed on either side of the two readings. The free room may have grown or shrunk
  // between them, hence min and max below.
  const long long slack = 512LL << 20;
  EXPECT_GE(got, std::min(before, after) - slack);
  EXPECT_LE(got, std::max(before, after) + slack);
  EXPECT_GT(std::stoll(eval("diskfree c:")), 0);
  eval("diskstat 1:");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "diskstat: Invalid drive 1: at level 0 in root\r\n");
}
