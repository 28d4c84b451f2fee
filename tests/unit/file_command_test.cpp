// The file command: dispatch, path text, entry queries, program types, stat.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "syscommands/streams.h"
#include "tests/unit/files_fixture.h"

using FileCommandTest = FilesTest;

TEST_F(FileCommandTest, ExistsAsTheSimulationAsks) {
  write("bell.wav", "RIFF");
  std::filesystem::create_directory(dir.at("sounds"));
  // Subcommand names match in any case. A folder may carry a trailing slash or backslashes, a
  // wildcard is true when some entry matches, and an empty path answers 0 instead of failing.
  struct Case {
    const char *script, *result;
  } cases[] = {
      {"file exists bell.wav", "1"},
      {"file EXISTS bell.wav", "1"},
      {"file Exists bell.wav", "1"},
      {"file exists missing.wav", "0"},
      {"file exists sounds", "1"},
      {"file exists sounds/", "1"},
      {"file exists {sounds\\\\}", "1"},
      {"file exists *.wav", "1"},
      {"file exists *.ini", "0"},
      {"file exists /", "1"},
      {"file exists {}", "0"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
  // Code 6 reports a wrong number of words; failures while running, as in the tests below, give
  // code 1.
  eval("file exists a b");
  EXPECT_EQ(code, 6) << "exactly one path";
}

TEST_F(FileCommandTest, DispatchErrors) {
  eval("file foo x");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "file: Invalid command 'foo' at level 0 in root\r\n");
  EXPECT_EQ(eval("file"), "");
  EXPECT_EQ(code, 6);
  eval("file name");
  EXPECT_EQ(code, 6) << "every subcommand but volumes and exepath needs the path";
  // crc relies on a separately registered command, so until file_crc exists it fails with its own
  // message, not the one for an unknown subcommand.
  eval("file crc f.txt");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "file crc: lib zemlo_crc is not loaded\r\n");
}

TEST_F(FileCommandTest, CrcCallsTheRegisteredCommand) {
  // The fake reports what it was handed. It would add " data" for a non-null pointer, and the
  // expected text has none although &interp is registered with it, so file crc passes no data. The
  // word "file" is dropped and argv[0] becomes file_crc.
  auto fake = [](zemloInterp *in, int argc, char **argv, void *pd) {
    std::string seen = std::to_string(argc) + " " + argv[0] + " " + argv[1] + (pd ? " data" : "");
    zemloSetResult(in, seen.c_str(), 0);
    return 4;
  };
  zemloRegisterCommand(&interp, "file_crc", fake, &interp, 0);
  EXPECT_EQ(eval("file crc some.txt"), "2 file_crc some.txt");
  EXPECT_EQ(code, 4) << "its code is passed on";
}

TEST_F(FileCommandTest, StreamSubcommandsReachTheirCommands) {
  auto words = [](zemloInterp *in, int argc, char **argv, void *) {
    std::string seen;
    for (int i = 0; i < argc; i++) seen += std::string(i ? "," : "") + argv[i];
    zemloSetResult(in, seen.c_str(), 0);
    return 0;
  };
  for (const char *name : {"open", "close", "eof", "flush", "gets", "rewind", "tell"}) {
    // Deleting the command first shows that the subcommand depends on the registered command:
    // without it the error is the same as for an unknown word. The echo registered at the end of
    // each round stays in place for the checks after the loop.
    zemloDeleteCommand(&interp, name);
    eval(std::string("file ") + name + " 7");
    EXPECT_EQ(code, 1) << name << " without its command";
    EXPECT_EQ(error_msg(), std::string("file: Invalid command '") + name + "' at level 0 in root\r\n");
    zemloRegisterCommand(&interp, name, words, nullptr, 0);
  }
  EXPECT_EQ(eval("file open f.txt r 3"), "open,f.txt,r,3");
  EXPECT_EQ(eval("file GETS 5 line"), "GETS,5,line") << "the subcommand as written is the first word";
  EXPECT_EQ(eval("file tell 5"), "tell,5");
}

// Split yields folder parts that may be empty, and an empty part is written as nothing, so "f.txt"
// starts with two blanks and "/x/y" has one at each end. Pathcount treats a run of separators as
// one: "//a//b/" has 2 parts. Pathstrip drops parts from the end; too large a count leaves nothing
// and a negative one removes nothing.
TEST_F(FileCommandTest, PathText) {
  // For resolve, the word after the path is the name to join, even if it looks like an option:
  // "/tmp -unix" becomes "/tmp/-unix". A "-" holds that place when only options are wanted.
  // Without -unix, pathstrip doubles its backslashes.
  struct Case {
    const char *script, *result;
  } cases[] = {
      {"file name {C:\\a\\b.txt}", "b.txt"},
      {"file name /a/b.txt", "b.txt"},
      {"file dirname {C:\\a\\b.txt}", "C:\\a"},
      {"file dirname /a/b.txt", "/a"},
      {"file extension {C:\\a\\b.txt}", ".txt"},
      {"file extension .", ""},
      {"file extension a.d/file", ""},
      {"file extension {a.d\\file}", ""},
      {"file split {C:\\a b\\f.txt}", "C: {\\a b\\} f .txt"},
      {"file split f.txt", "  f .txt"},
      {"file split /x/y", " /x/ y "},
      {"file pathcount C:/a/b/c.txt", "4"},
      {"file pathcount //a//b/", "2"},
      {"file pathcount {a\\\\b\\\\c}", "3"},
      {"file isroot C:/", "1"},
      {"file isroot C:", "0"},
      {"file isroot /", "1"},
      {"file isroot $back", "1"},
      {"file isroot $drive", "1"},
      {"file isroot $drive2", "1"},
      {"file isroot Cx/", "0"},
      {"file isroot /tmp", "0"},
      {"file pathstrip {C:\\a\\b\\c.txt} 1", "C:\\\\a\\\\b"},
      {"file pathstrip {C:\\a\\b\\c.txt} 1 -unix", "C:/a/b"},
      {"file pathstrip /a/b/c 2 -unix", "/a"},
      {"file pathstrip a/b 5", ""},
      {"file pathstrip a/b -2 -unix", "a/b"},
      {"file resolve /tmp/x/ - -addslash", "/tmp/x/"},
      {"file resolve /tmp/x/", "/tmp/x"},
      {"file resolve / ", "/"},
      {"file resolve /tmp name", "/tmp/name"},
      {"file resolve {\\tmp\\x} - -unix", "/tmp/x"},
      {"file resolve /tmp -unix", "/tmp/-unix"},
      {"file resolve /a/./b/../c", "/a/c"},
      {"file normalize /a/b/../c", "/a/c"},
      {"file normal_path /a/b/..", "/a"},
  };
  // Set from C++ so that the script text needs no backslashes. The values are one backslash, C:
  // with one and x: with two, and each must count as a root.
  set_var(&interp, "back", "\\");
  set_var(&interp, "drive", "C:\\");
  set_var(&interp, "drive2", "x:\\\\");
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
  EXPECT_EQ(eval("file pathstrip a/b"), "");
  EXPECT_EQ(code, 6) << "the level count is required";
}

TEST_F(FileCommandTest, ResolveEmptyPathIsTheCurrentFolder) {
  std::string here = std::filesystem::current_path().string();
  // An empty path stands for the current folder, so a name is joined to it and "sub/.." folds back
  // to it. This test creates no entry named sub for that.
  EXPECT_EQ(eval("file resolve {}"), here);
  EXPECT_EQ(eval("file resolve {} sub"), here + "/sub");
  EXPECT_EQ(eval("file normalize sub/.."), here);
}

TEST_F(FileCommandTest, EntryKinds) {
  write("plain.txt", "x");
  write("run.bat", "@echo");
  write("tool", "#!/bin/sh\n");
  // tool needs the execute bit to count as executable, whereas run.bat is given none here and
  // still must answer 1.
  chmod(dir.at("tool").c_str(), 0755);
  write("short.lnk", "L");
  std::filesystem::create_directory(dir.at("sub"));
  // alias points to a regular file, so the expected "link" shows that type looks at the link and
  // not at its target.
  std::filesystem::create_symlink("plain.txt", dir.at("alias"));
  struct Case {
    const char *script, *result;
  } cases[] = {
      {"file type plain.txt", "file"},
      {"file type sub", "directory"},
      {"file type short.lnk", "link"},
      {"file type alias", "link"},
      {"file type missing", ""},
      {"file isfile plain.txt", "1"},
      {"file isfile sub", "0"},
      {"file isdirectory sub", "1"},
      {"file isdirectory {{sub}}", "1"},
      {"file isdirectory nul", "0"},
      {"file executable run.bat", "1"},
      {"file executable tool", "1"},
      {"file executable plain.txt", "0"},
      {"file readable plain.txt", "1"},
      {"file readable missing", "0"},
      {"file writeable plain.txt", "1"},
      {"file writeable sub", "1"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
  // "set r keep" leaves "keep" as the result, so seeing it afterwards proves that the subcommand
  // set no result at all, which an answer of 0 would not.
  EXPECT_EQ(eval("set r keep; file executable missing"), "keep") << "nothing there leaves the result";
  // Done after the table, which expects the same file to be writeable.
  read_only(dir.at("plain.txt"));
  EXPECT_EQ(eval("file writeable plain.txt"), "0") << "read-only, whoever asks";
}

TEST_F(FileCommandTest, Attributes) {
  write("a.txt", "x");
  write(".hidden", "x");
  std::filesystem::create_directory(dir.at("sub"));
  read_only(write("ro.txt", "x"));
  // Hidden follows the leading dot, and archive is 1 for regular files but 0 for the folder and
  // the device. An empty short name is written {} so that the list keeps its pairs of name and
  // value.
  struct Case {
    const char *script, *result;
  } cases[] = {
      {"file attributes a.txt", "-archive 1 -hidden 0 -system 0 -readonly 0 -longname a.txt -shortname a.txt"},
      {"file attributes .hidden", "-archive 1 -hidden 1 -system 0 -readonly 0 -longname .hidden -shortname .hidden"},
      {"file attributes ro.txt", "-archive 1 -hidden 0 -system 0 -readonly 1 -longname ro.txt -shortname ro.txt"},
      {"file attributes sub", "-archive 0 -hidden 0 -system 0 -readonly 0 -longname sub -shortname sub"},
      {"file attributes /dev/null", "-archive 0 -hidden 0 -system 1 -readonly 0 -longname null -shortname {}"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
  EXPECT_EQ(eval("set r keep; file attributes *.txt"), "keep") << "a wildcard finds nothing here";
  EXPECT_EQ(eval("set r keep; file attributes missing"), "keep");
}

TEST_F(FileCommandTest, StatIntoArray) {
  write("f.txt", "hello");
  chmod(dir.at("f.txt").c_str(), 0644);
  // A time past 2038 must come back whole.
  struct timespec times[2] = {{4102444800, 0}, {4102444800, 0}};  // 2100-01-01
  // Runs after the write, which would otherwise stamp the current time. The value is above
  // 2147483647, so a signed 32-bit field could not hold it.
  utimensat(AT_FDCWD, dir.at("f.txt").c_str(), times, 0);
  EXPECT_EQ(eval("file stat f.txt st"), "1");
  EXPECT_EQ(eval("set st(size)"), "5");
  EXPECT_EQ(eval("set st(mtime)"), "4102444800");
  EXPECT_EQ(eval("set st(atime)"), "4102444800");
  // Drive and dev are Windows-style answers that do not follow the host's device number: C is 2
  // when A counts as 0.
  EXPECT_EQ(eval("set st(drive)"), "C");
  EXPECT_EQ(eval("set st(dev)"), "2");
  // The mode holds the file type as well as the permissions: 32768 + 420 = 33188.
  EXPECT_EQ(eval("set st(mode)"), std::to_string(S_IFREG | 0644));
  EXPECT_EQ(eval("set st(nlink)"), "1");
  EXPECT_EQ(eval("file stat missing.txt other"), "0");
  // st was filled by the first call, and stat refuses a variable that exists, so a script must use
  // a new name or unset the old one. A missing file, by contrast, just answers 0.
  eval("file stat f.txt st");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "file stat: Variable 'st' already exists at level 0 in root\r\n");
  eval("file stat f.txt");
  EXPECT_EQ(code, 6);
}

namespace {

// A minimal MZ stub pointing at a PE header with the given optional-header magic.
std::string pe_image(unsigned magic, const char *sig = "PE") {
  std::string b(0x100, '\0');
  b[0] = 'M';
  b[1] = 'Z';
  // Offset 0x3C holds the header's position, low byte first. The other bytes are already zero, so
  // this one byte makes it 0x80.
  b[0x3C] = (char)0x80;
  memcpy(&b[0x80], sig, strlen(sig));
  // The optional header follows the 4-byte signature and the 20-byte file header, hence 24. Its
  // magic is stored low byte first: 0x20B becomes 0x0B, 0x02.
  b[0x80 + 24] = (char)(magic & 0xFF);
  b[0x80 + 25] = (char)(magic >> 8);
  return b;
}

}  // namespace

TEST_F(FileCommandTest, RuntypeReadsTheHeader) {
  write("app32.exe", pe_image(0x10B));
  write("app64.exe", pe_image(0x20B));
  write("old.exe", pe_image(0, "NE"));
  // At 12 bytes this ends before offset 0x3C, so there is no header position to read and the
  // answer must be plain "dos".
  write("stub.exe", std::string("MZ") + std::string(10, '\0'));
  write("prog.com", std::string("\xB4\x09", 2));
  write("script.sh", "#!/bin/sh\n");
  // The literal is split because E is a hex digit and would otherwise be taken into the \x7f
  // escape. The fifth byte is the ELF class, where 1 means 32-bit.
  std::string elf32("\x7f" "ELF\x01", 5);
  write("elf32", elf32 + std::string(60, '\0'));
  // Without -v the answer is a number, with it a word: app64.exe gives 6 or "64bit".
  // /proc/self/exe is the running test program, so its expected width follows the pointer size.
  struct Case {
    const char *script, *result;
  } cases[] = {
      {"file runtype app32.exe -v", "32bit"},
      {"file runtype app64.exe -v", "64bit"},
      {"file runtype app64.exe", "6"},
      {"file runtype old.exe -v", "wow"},
      {"file runtype stub.exe -v", "dos"},
      {"file runtype prog.com", "1"},
      {"file runtype elf32 -v", "32bit"},
      {"file runtype script.sh", "-1"},
      {"file runtype script.sh -v", "unknown"},
      {"file runtype /proc/self/exe -v", sizeof(void *) == 8 ? "64bit" : "32bit"},
  };
  for (const Case &c : cases) EXPECT_EQ(eval(c.script), c.result) << c.script;
  eval("file runtype missing.exe");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "file runtype: Error checking file at level 0 in root\r\n");
}

TEST_F(FileCommandTest, ForwardedFileOperations) {
  write("a.txt", "12345");
  EXPECT_EQ(eval("file size a.txt"), "5");
  // The steps build on each other: md5 reads the same five bytes under the new name, and unlink
  // answers 0 because delete has already removed the file.
  EXPECT_EQ(eval("file rename a.txt b.txt"), "1");
  EXPECT_EQ(eval("file md5 b.txt"), "827ccb0eea8a706c4c34a16891f84e7b");
  EXPECT_EQ(eval("file md5 missing"), "0");
  EXPECT_EQ(eval("file mkdir sub"), "1");
  EXPECT_EQ(eval("file delete b.txt"), "1");
  EXPECT_EQ(eval("file unlink b.txt"), "0");
  eval("file size b.txt");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "size: Error accessing file 'b.txt' at level 0 in root\r\n")
      << "a forwarded handler names the subcommand";
}

TEST_F(FileCommandTest, SeekOnAStream) {
  write("s.txt", "0123456789");
  // The test and the stream table share this FILE, so fgetc reads from wherever the command left
  // the position.
  FILE *f = fopen(dir.at("s.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  long h = zemloStreamAdd(f);
  ASSERT_GT(h, 0);
  std::string hs = std::to_string(h);
  EXPECT_EQ(eval("file seek " + hs + " 4"), "1");
  EXPECT_EQ(fgetc(f), '4');
  // Two before the end of 10 bytes is offset 8. Reading '8' moves to 9, and the next seek goes
  // back 3 from there to 6.
  EXPECT_EQ(eval("file seek " + hs + " -2 9"), "1") << "an origin above 1 is the end";
  EXPECT_EQ(fgetc(f), '8');
  EXPECT_EQ(eval("file seek " + hs + " -3 1"), "1");
  EXPECT_EQ(fgetc(f), '6') << "origin 1 counts from the current position";
  // The handle leaves the table before fclose, so that the table never holds a closed stream.
  zemloStreamRemove(h);
  fclose(f);
  eval("file seek 0 1");
  EXPECT_EQ(code, 1);
  eval("file seek 99999 1");
  EXPECT_EQ(code, 1);
  // The handle is gone by now, yet the code is 6 and not 1: the word count is checked before the
  // handle.
  eval("file seek " + hs);
  EXPECT_EQ(code, 6);
}

TEST_F(FileCommandTest, VolumesAndExepath) {
  // The list ends with a blank after its one volume.
  EXPECT_EQ(eval("file volumes"), "C:/ ");
  std::string exe = eval("file exepath");
  EXPECT_FALSE(exe.empty());
  EXPECT_NE(exe.back(), '/');
  EXPECT_TRUE(std::filesystem::is_directory(exe));
}
