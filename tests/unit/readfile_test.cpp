// readfile, writefile and input_csv over real files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "syscommands/fileops.h"
#include "tests/unit/files_fixture.h"

using ReadfileTest = FilesTest;

TEST_F(ReadfileTest, WholeFileKeepsNulBytes) {
  // The explicit length matters, because a string built from the bare literal would end at the
  // first NUL.
  std::string bytes("ab\0cd\0", 6);
  write("nul.bin", bytes);
  eval("readfile nul.bin");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(std::string(interp.result, (size_t)interp.result_len), bytes) << "the result carries every byte";
  // With a variable name the bytes go to the variable and the result becomes their count; -max
  // limits the bytes read, NULs included.
  EXPECT_EQ(eval("readfile nul.bin v"), "6");
  EXPECT_EQ(var("v"), bytes);
  EXPECT_EQ(eval("readfile nul.bin v -max 3"), "3");
  EXPECT_EQ(var("v"), std::string("ab\0", 3));
}

TEST_F(ReadfileTest, AliasesWriteTheirTargets) {
  std::string bytes("ab\0cd", 5);
  write("nul.bin", bytes);
  // The result is that of the last command in p, so "5" counts the bytes read into q; the read
  // into e is judged only by the element fetched below.
  EXPECT_EQ(eval("set a(k) old; set plain old\n"
                 "proc p {} {upvar a(k) e; upvar plain q; readfile nul.bin e; readfile nul.bin q}\np"),
            "5");
  EXPECT_EQ(var("plain"), bytes) << "an alias of a variable writes its bytes";
  char *value = nullptr;
  ASSERT_TRUE(zemloGetArrayElement(&interp, "a", "k", &value, 0));
  EXPECT_STREQ(value, "ab") << "an element keeps the text up to the first NUL";
}

TEST_F(ReadfileTest, EmptyAndMissingFiles) {
  write("empty.txt", "");
  // The old value is set first so that a read which left the variable alone would be noticed.
  EXPECT_EQ(eval("set v old; readfile empty.txt v"), "0");
  EXPECT_EQ(var("v"), "") << "an empty read still sets the variable";
  EXPECT_EQ(eval("readfile empty.txt"), "");
  eval("readfile missing.txt");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "readfile: File 'missing.txt' not found at level 0 in root\r\n");
  // A call without arguments ends with code 6, distinct from the 1 of a missing file.
  EXPECT_EQ(eval("readfile"), "");
  EXPECT_EQ(code, 6);
}

TEST_F(ReadfileTest, ArrayModeLines) {
  // Splitting gives one, two, an empty line, four and an empty tail: five elements, with the CR of
  // the first line dropped. -max limits what is stored but not the count returned, so -max 2 still
  // answers "5".
  write("lines.txt", "one\r\ntwo\n\nfour\n");
  struct Case {
    const char *script, *count, *elements;
  } cases[] = {
      // A final line break gives one more, empty, element.
      {"readfile lines.txt a -array", "5", "one|two||four|"},
      {"readfile lines.txt a -array -noblank", "3", "one|two|four"},
      {"readfile lines.txt a -array -max 2", "5", "one|two"},
      {"readfile lines.txt -max 1 -array a", "5", "one"},
  };
  for (const Case &c : cases) {
    // Elements left by the row before would otherwise be joined into a shorter result, as in the
    // -max rows.
    zemloUnsetArrayVar(&interp, "a");
    EXPECT_EQ(eval(c.script), c.count) << c.script;
    std::string joined;
    // Six probes are one more than the longest case has elements, so a surplus element would add
    // another bar to the joined text. The loop stops at the first missing index.
    for (int i = 0; i < 6; i++) {
      char *value = nullptr;
      if (!zemloGetArrayElement(&interp, "a", std::to_string(i).c_str(), &value, 0)) break;
      joined += (i ? "|" : "") + std::string(value ? value : "");
    }
    EXPECT_EQ(joined, c.elements) << c.script;
  }
}

TEST_F(ReadfileTest, EscapedPathIsUnescaped) {
  write("a\tb.txt", "tab");
  // Braces keep the script from substituting the backslash, so the command itself must turn the
  // two characters \t into the TAB of the real name.
  EXPECT_EQ(eval("readfile {a\\tb.txt}"), "tab");
  opt_escape = 0;
  eval("readfile {a\\tb.txt}");
  // The switch outlives this test, so it is put back before the check.
  opt_escape = 1;
  EXPECT_EQ(code, 1) << "with escapes off the backslash stays";
}

TEST_F(ReadfileTest, DevicesAreNotRead) {
  // A character device lists no size and may never end: nothing is read from it.
  EXPECT_EQ(eval("readfile /dev/zero v -array"), "0");
  EXPECT_EQ(eval("readfile /dev/zero v"), "0");
}

TEST_F(ReadfileTest, WritefileForms) {
  // The result is "1" for success, not a byte count. A number after the text limits the bytes
  // written, and a number past the end, such as 99 for "abc", writes all of it. With -var the
  // argument names a variable instead of being the text.
  struct Case {
    const char *script, *result, *content;
  } cases[] = {
      {"writefile f.txt abc", "1", "abc"},
      {"writefile f.txt abc; writefile f.txt def -append", "1", "abcdef"},
      {"writefile f.txt abcdef 3", "1", "abc"},
      {"writefile f.txt abc 99", "1", "abc"},
      {"writefile f.txt {a\\tb} -unescape", "1", "a\tb"},
      {"set d xyz; writefile f.txt d -var", "1", "xyz"},
      {"set d xyz; writefile f.txt d 2 -var", "1", "xy"},
  };
  for (const Case &c : cases) {
    // Each row must start without the file, or an earlier row's content could hide a write that
    // did nothing; removing a missing file is no error.
    std::filesystem::remove(dir.at("f.txt"));
    EXPECT_EQ(eval(c.script), c.result) << c.script;
    EXPECT_EQ(slurp("f.txt"), c.content) << c.script;
  }
}

// A replace that fails half-way (a full disk) answers "0" and keeps the old
// file as it was, makes no new one and leaves no temporary beside them; an
// append that fails answers "0" and cuts nothing. A replace that succeeds
// leaves the file as it was in all but its content.
TEST_F(ReadfileTest, WritefileLosesNothingWhenTheDiskIsFull) {
  const std::string big(30000, 'n');
  // The unusual mode 0640 is set here so that the permission check after the successful replace
  // can tell a kept mode from a default one.
  chmod(write("old.txt", "old content").c_str(), 0640);
  EXPECT_TRUE(answers_on_full_disk("writefile old.txt " + big, "0"));
  EXPECT_TRUE(slurp("old.txt") == "old content") << "a failed replace keeps the old file as it was";
  EXPECT_TRUE(answers_on_full_disk("writefile new.txt " + big, "0"));
  EXPECT_FALSE(exists("new.txt")) << "no half-written new file";
  EXPECT_EQ(names(), (std::set<std::string>{"old.txt"})) << "no temporary file is left";
  EXPECT_TRUE(answers_on_full_disk("writefile old.txt " + big + " -append", "0"));
  // Only the first 11 characters, the length of "old content", are compared: part of the new text
  // may follow them after a failed append.
  EXPECT_TRUE(slurp("old.txt").compare(0, 11, "old content") == 0) << "a failed append keeps what was there";

  EXPECT_EQ(eval("writefile old.txt new"), "1");
  struct stat st;
  ASSERT_EQ(stat(dir.at("old.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";
  // The umask can only be read by setting it, so it is changed and put back at once. With a mask
  // of 022 the new file is expected to have mode 0644.
  mode_t mask = umask(022);
  umask(mask);
  EXPECT_EQ(eval("writefile made.txt x"), "1");
  ASSERT_EQ(stat(dir.at("made.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << "a new file is made as any other";
  std::filesystem::create_symlink("old.txt", dir.at("link"));
  EXPECT_EQ(eval("writefile link via"), "1");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.at("link"))) << "a link keeps pointing at the file it names";
  EXPECT_EQ(slurp("old.txt"), "via");
  EXPECT_EQ(names(), (std::set<std::string>{"link", "made.txt", "old.txt"}));
}

// Where no new file can stand in for the old one, the content is written in
// place: devices, the process's own output reached through /proc, and a file
// in a folder that lets no new name be made.
TEST_F(ReadfileTest, WritefileWritesInPlaceWhereNothingCanBeReplaced) {
  // Both are character devices: /dev/null accepts every write, and /dev/full fails each one as a
  // full disk would.
  EXPECT_EQ(eval("writefile /dev/null x"), "1");
  EXPECT_EQ(eval("writefile /dev/full x"), "0");
  // Standard output sent to a file: the text lands in that file, before what
  // the process writes next, instead of under a new file of the same name.
  std::string out = dir.at("out.txt");
  // Descriptor 1 is redirected in a child so that the test runner keeps its own output. The
  // lambda's 2 means the setup failed, 1 that a command or the last write did.
  int status = run_in_child([&] {
    // O_APPEND makes the raw write below land at the file's current end, after "+fd", whatever
    // offset the descriptor holds.
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0 || dup2(fd, 1) < 0) return 2;
    bool ok = eval("writefile /dev/stdout hello") == "1" && eval("writefile /dev/fd/1 +fd") == "1";
    // The qualified name is needed because the fixture has a write of its own that hides the
    // system call.
    return ok && ::write(1, "+more", 5) == 5 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  // "hello" is gone because the second writefile, without -append, replaces the content even when
  // it writes in place.
  EXPECT_EQ(slurp("out.txt"), "+fd+more");
  // Root may create names in a folder whatever its mode bits say, so mode 0555 would prove nothing
  // there.
  if (!as_root()) {
    std::filesystem::create_directory(dir.at("shut"));
    write("shut/f.txt", "old");
    chmod(dir.at("shut").c_str(), 0555);
    EXPECT_EQ(eval("writefile shut/f.txt new"), "1");
    EXPECT_EQ(slurp("shut/f.txt"), "new");
    // Without write permission on the folder, the file in it could not be deleted afterwards.
    chmod(dir.at("shut").c_str(), 0755);
  }
}

// A folder anyone may write to lets any name in it be replaced; the file
// itself decides whether it may be written, as when it is opened.
TEST_F(ReadfileTest, ReplacesOnlyFilesTheUserMayWrite) {
  if (!as_root()) GTEST_SKIP() << "needs a file of another user";
  // With the folder open to everyone, its permissions would let the child swap in a new file, so a
  // refusal has to come from the target file.
  chmod(dir.path.c_str(), 0777);
  write("theirs.txt", "theirs");
  write("src.txt", "mine");
  // The source is readable by all, so copyfile cannot fail merely because the child may not read
  // it.
  chmod(dir.at("src.txt").c_str(), 0644);
  int status = run_in_child([&] {
    // The group goes first: once the user id is no longer root, setgid would be refused. Giving up
    // root is also why this runs in a child.
    if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
    bool ok = eval("writefile theirs.txt mine") == "0" && eval("copyfile src.txt theirs.txt -y") == "0";
    return ok ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(slurp("theirs.txt"), "theirs");
  EXPECT_EQ(names(), (std::set<std::string>{"src.txt", "theirs.txt"}));
}

TEST_F(ReadfileTest, WritefileFromBinaryVariable) {
  std::string bytes("x\0y\0z", 5);
  write("in.bin", bytes);
  EXPECT_EQ(eval("readfile in.bin v; writefile out.bin v -var"), "1");
  EXPECT_EQ(slurp("out.bin"), bytes);
  // The limit counts the NUL as a byte, and the shorter write leaves nothing of the five bytes
  // written before.
  EXPECT_EQ(eval("writefile out.bin v 2 -var"), "1");
  EXPECT_EQ(slurp("out.bin"), std::string("x\0", 2));
}

TEST_F(ReadfileTest, WritefileRefusals) {
  // A missing variable is an error by code, with "0" still as the result, and it is found before
  // the file is created.
  eval("writefile f.txt nothere -var");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(result(), "0");
  EXPECT_EQ(error_msg(), "") << "no message for a missing variable";
  EXPECT_FALSE(exists("f.txt"));
  eval("set arr(1) x; writefile f.txt arr -var");
  EXPECT_EQ(code, 1) << "an array is no plain variable";
  std::string ro = write("ro.txt", "keep");
  read_only(ro);
  EXPECT_EQ(eval("writefile ro.txt new"), "0") << "a read-only file is not replaced, not even by root";
  EXPECT_EQ(eval("writefile ro.txt new -append"), "0");
  EXPECT_EQ(slurp("ro.txt"), "keep");
  EXPECT_EQ(eval("writefile nosuchdir/f.txt x"), "0");
  // Opening a pipe for writing normally blocks until a reader comes, and for reading until a
  // writer does. A regression in any of the three commands below would therefore hang the test
  // rather than fail it.
  ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0600), 0);
  EXPECT_EQ(eval("writefile pipe x"), "0") << "a pipe without a reader is not waited on";
  EXPECT_EQ(eval("readfile pipe v -array"), "0");
  EXPECT_EQ(eval("input_csv pipe"), "");
}

TEST_F(ReadfileTest, CsvAsListAndArray) {
  // Without -array the lines are run together into one list, and a field with a space is braced. A
  // variable name turns the result into the field count; "-" in its place keeps the list as the
  // result.
  write("f.csv", "a,b\r\nc,\"d e\"\r\n");
  EXPECT_EQ(eval("input_csv f.csv"), "a b c {d e}");
  EXPECT_EQ(eval("input_csv f.csv n"), "4");
  EXPECT_EQ(var("n"), "a b c {d e}");
  EXPECT_EQ(eval("input_csv f.csv - -max 1"), "a") << "the whole file is one line of fields";
  // The set beforehand leaves "before" as the result, so anything array mode wrote there would
  // show.
  EXPECT_EQ(eval("set z before; input_csv f.csv - -array rows"), "before") << "array mode leaves the result";
  EXPECT_EQ(eval("set rows(0)"), "a b");
  EXPECT_EQ(eval("set rows(1)"), "c {d e}");
  // -r swaps index and value: the list of the line becomes the key and the line number the value,
  // so the second line is found as 1. The braces around the whole name below keep its space and
  // inner braces in one word.
  eval("input_csv f.csv - -array swapped -r");
  EXPECT_EQ(eval("set {swapped(c {d e})}"), "1");
}

TEST_F(ReadfileTest, CsvFieldsAndGaps) {
  // Trailing blanks go, quoted commas stay, empty fields and lines are skipped.
  write("g.csv", "x  ,\"p,q\",,y\n\n,,\nz\n");
  EXPECT_EQ(eval("input_csv g.csv"), "x p,q y z");
  eval("input_csv g.csv - -array r");
  EXPECT_EQ(eval("set r(0)"), "x p,q y");
  // The empty line takes no number at all, but the line of bare commas uses up 1 without storing
  // anything, so z lands at 2.
  EXPECT_EQ(eval("set r(2)"), "z") << "a line without fields leaves a gap in the numbering";
  char *gap = nullptr;
  EXPECT_FALSE(zemloGetArrayElement(&interp, "r", "1", &gap, 0));
  write("empty.csv", "");
  EXPECT_EQ(eval("set n keep; input_csv empty.csv n"), "");
  EXPECT_EQ(var("n"), "keep") << "an empty file leaves the variable";
  EXPECT_EQ(eval("input_csv missing.csv"), "");
  EXPECT_EQ(code, 0);
  // Here the file has content but no line to store, which is an error in array mode, unlike the
  // empty and missing files above, which end with code 0.
  write("blank.csv", "\n\n");
  eval("input_csv blank.csv - -array r2");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "input_csv: Failed to read file 'blank.csv' at level 0 in root\r\n");
}

TEST(CsvLineToList, Conversions) {
  // A max of 0 means no limit. Blanks are trimmed from the end only up to the first other
  // character, so "a\t  " loses its two blanks and keeps the TAB, which then forces braces.
  struct Case {
    const char *line;
    int max, count;
    const char *list;
  } cases[] = {
      {"a,b,c", 0, 3, "a b c"},
      {"a,b,c", 2, 2, "a b"},
      {"\"one two\",three ", 0, 2, "{one two} three"},
      {"p \t,q", 0, 2, "{p \t} q"},  // only blanks are trailing blanks: a TAB stays
      {"a\t  ,b", 0, 2, "{a\t} b"},
      {"only", 0, 1, "only"},
      {"", 0, 0, ""},
  };
  for (const Case &c : cases) {
    // The pointer must start null, and the list it receives belongs to the caller. It may stay
    // null when there are no fields, which the check below allows for and free accepts.
    char *list = nullptr;
    EXPECT_EQ(zemloCsvLineToList(c.line, &list, c.max, 0), c.count) << c.line;
    EXPECT_STREQ(list ? list : "", c.list) << c.line;
    free(list);
  }
  // This text is a local array, so it must not be freed; a count of 0 for a line with one field
  // shows the refusal.
  char held[] = "x";
  char *taken = held;
  EXPECT_EQ(zemloCsvLineToList("a", &taken, 0, 0), 0) << "the list pointer must be empty on entry";
}
