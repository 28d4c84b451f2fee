// copyfile, movefile, ren, filesize and unlink over real trees, and the
// platform calls under them.
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/fs.h"
#include "platform/fs_change.h"
#include "tests/unit/files_fixture.h"

namespace {

using FileOpsTest = FilesTest;

// A file on another file system than the test folder (/dev/shm, a memory
// file system), or "" when there is none.
std::string far_file(const std::string &here) {
  struct stat a, b;
  // Differing device numbers are what make a rename between the two places fail and force a copy.
  // With equal ones the tests would not reach that path, so the caller gets "" and skips.
  if (stat("/dev/shm", &b) != 0 || !S_ISDIR(b.st_mode) || stat(here.c_str(), &a) != 0 || a.st_dev == b.st_dev)
    return "";
  // The process id keeps test programs running at the same time apart. The file is only named
  // here; the caller creates and removes it.
  return "/dev/shm/zemlo-replace-" + std::to_string(getpid());
}

}  // namespace

TEST_F(FileOpsTest, CopyfileFolderIntoNewFolder) {
  std::filesystem::create_directories(dir.at("src/inner"));
  write("src/a.txt", "A");
  // The explicit length keeps the zero byte, so a copy that stopped at it would be noticed.
  write("src/b.dat", std::string("B\0B", 3));
  write("src/inner/skip.txt", "x");
  // backup does not exist yet; the copy has to create it. The result counts the files copied.
  EXPECT_EQ(eval("copyfile src/ backup/"), "2") << "files only, folders skipped";
  EXPECT_EQ(slurp("backup/a.txt"), "A");
  EXPECT_EQ(slurp("backup/b.dat"), std::string("B\0B", 3));
  EXPECT_FALSE(exists("backup/inner"));
  EXPECT_EQ(eval("copyfile src/*.txt backup"), "0") << "existing targets are kept without -y";
  write("src/a.txt", "A2");
  EXPECT_EQ(eval("copyfile src/*.txt backup -y"), "1");
  EXPECT_EQ(slurp("backup/a.txt"), "A2");
  EXPECT_EQ(eval("copyfile src/a.txt single.txt"), "1");
  EXPECT_EQ(slurp("single.txt"), "A2");
  EXPECT_EQ(eval("copyfile missing.txt x.txt"), "0");
}

TEST_F(FileOpsTest, CopyfileRefusals) {
  write("a.txt", "keep");
  testing::internal::CaptureStdout();
  eval("copyfile a.txt b*");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "copyfile: Invalid target filespec 'b*'\r\n");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(eval("copyfile a.txt a.txt -y"), "0") << "a file is never copied onto itself";
  EXPECT_EQ(slurp("a.txt"), "keep");
  // Permission bits do not stop root from writing, so the command has to check for read-only
  // itself.
  read_only(write("ro.txt", "old"));
  EXPECT_EQ(eval("copyfile a.txt ro.txt -y"), "0") << "a read-only target stays, even for root";
  EXPECT_EQ(slurp("ro.txt"), "old");
  // Opening a pipe normally waits for its other end. A copy that opened this one without checking
  // would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0600), 0);
  EXPECT_EQ(eval("copyfile a.txt pipe -y"), "0") << "a pipe as target fails instead of waiting";
  EXPECT_EQ(eval("copyfile pipe out.txt"), "0") << "a pipe as source is no file";
}

TEST_F(FileOpsTest, MovefileAndRen) {
  write("a", "A");
  write("b", "B");
  eval("movefile a b");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "movefile: b already exists. User -overwrite at level 0 in root\r\n");
  EXPECT_EQ(slurp("b"), "B");
  EXPECT_EQ(eval("movefile a b -overwrite"), "1");
  EXPECT_EQ(slurp("b"), "A");
  EXPECT_FALSE(exists("a"));
  // The overwriting move above took a away, so this reaches the missing-source error, which is
  // reported before any target is made.
  eval("movefile a c");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "movefile: Source file a not found at level 0 in root\r\n");
  std::filesystem::create_directory(dir.at("sub"));
  EXPECT_EQ(eval("movefile b sub"), "1") << "into a folder under its own name";
  EXPECT_EQ(slurp("sub/b"), "A");
  read_only(write("ro", "R"));
  write("c", "C");
  EXPECT_EQ(eval("movefile c ro -overwrite"), "0") << "a read-only target is not replaced";
  EXPECT_EQ(slurp("ro"), "R");

  // c is still here because the refused move kept its source. Unlike movefile, ren answers 0 for a
  // taken target or a missing source.
  EXPECT_EQ(eval("ren c d"), "1");
  EXPECT_EQ(eval("ren d ro"), "0") << "ren never replaces";
  EXPECT_EQ(slurp("ro"), "R");
  EXPECT_EQ(eval("ren d sub"), "0") << "nor does it move onto a folder";
  EXPECT_EQ(eval("ren missing e"), "0");
  eval("ren d");
  EXPECT_EQ(code, 6);
}

TEST_F(FileOpsTest, MovesAcrossFileSystems) {
  // /dev/shm is a memory file system on Linux: a rename there crosses volumes.
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  TempDir other;
  std::string shm = "/dev/shm/zemlo-move-" + std::to_string(getpid());
  write("far.txt", "far");
  // A rename cannot cross file systems, so the call has to copy and then delete the source. It
  // returns 1 for a move and -2 for a target that exists.
  ASSERT_EQ(fs_move_noreplace(dir.at("far.txt").c_str(), shm.c_str()), 1);
  EXPECT_FALSE(exists("far.txt"));
  write("again.txt", "again");
  EXPECT_EQ(fs_move_noreplace(dir.at("again.txt").c_str(), shm.c_str()), -2) << "still no replacing";
  EXPECT_EQ(slurp("again.txt"), "again");
  EXPECT_EQ(eval("movefile " + shm + " back.txt"), "1");
  EXPECT_EQ(slurp("back.txt"), "far");
  // Removes the far file if the move back failed; after a success there is nothing left to remove.
  unlink(shm.c_str());
}

TEST_F(FileOpsTest, CopyOntoAFileKeepsItWhenTheCopyFails) {
  std::string big(30000, 's');
  write("src.txt", big);
  write("old.txt", "old content");
  // The old target can survive a failed copy only if the new content is written elsewhere and put
  // in place once complete. The check on names() then shows that the partial file is removed as
  // well.
  EXPECT_TRUE(answers_on_full_disk("copyfile src.txt old.txt -y", "0")) << "no file was copied";
  EXPECT_EQ(slurp("old.txt"), "old content") << "the old target is as it was";
  EXPECT_EQ(slurp("src.txt"), big);
  EXPECT_EQ(names(), (std::set<std::string>{"old.txt", "src.txt"})) << "no temporary file is left";

  // A link as the target: the file it names is replaced, and the link stays.
  std::filesystem::create_symlink("old.txt", dir.at("link"));
  // Replacing the link itself would leave old.txt with its old content, so the link has to be
  // resolved before the new file is put in place.
  EXPECT_EQ(eval("copyfile src.txt link -y"), "1");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.at("link")));
  EXPECT_EQ(slurp("old.txt"), big);
  // The names differ but lead to the same file, so comparing path texts would not be enough to
  // refuse this.
  EXPECT_EQ(eval("copyfile old.txt link -y"), "0") << "nor is a file copied onto itself through a link";
  EXPECT_EQ(slurp("old.txt"), big);
}

TEST_F(FileOpsTest, ReplacingMovesAcrossFileSystems) {
  std::string far = far_file(dir.path);
  if (far.empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  std::string big(30000, 'm');
  std::ofstream(far, std::ios::binary) << big;
  write("old.txt", "old content");
  // Here the move is a copy followed by a delete, so the source may go only after the target has
  // been replaced. A full disk must leave both files whole.
  EXPECT_TRUE(answers_on_full_disk("movefile " + far + " old.txt -overwrite", "0"));
  EXPECT_EQ(slurp("old.txt"), "old content") << "a failed copy keeps the old target";
  EXPECT_EQ(std::filesystem::file_size(far), big.size()) << "and the source";
  EXPECT_EQ(names(), (std::set<std::string>{"old.txt"})) << "no temporary file is left";

  // A link as the target is replaced itself, as a rename on one volume
  // replaces it: the file it names is never written.
  write("named.txt", "named");
  std::filesystem::create_symlink("named.txt", dir.at("link"));
  // This differs from copyfile, which keeps the link and replaces the file it names: here link
  // becomes a regular file and named.txt stays untouched.
  EXPECT_EQ(eval("movefile " + far + " link -overwrite"), "1");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.at("link")));
  EXPECT_EQ(slurp("link"), big);
  EXPECT_EQ(slurp("named.txt"), "named");
  EXPECT_FALSE(std::filesystem::exists(far));
  unlink(far.c_str());
}

TEST_F(FileOpsTest, Filesize) {
  write("five", "12345");
  write("big", "");
  // truncate sets the length without writing data, so the test needs no 4 GiB of disk on file
  // systems that support sparse files.
  ASSERT_EQ(truncate(dir.at("big").c_str(), 4LL << 30), 0);  // exactly 4 GiB: 0 in 32 bits
  EXPECT_EQ(eval("filesize five"), "5");
  EXPECT_EQ(eval("filesize big"), "4294967296");
  EXPECT_EQ(eval("filesize f*"), "0") << "a wildcard name has no size";
  EXPECT_EQ(eval("filesize missing"), "0");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(error_msg(), "filesize: Error accessing file 'missing' at level 0 in root\r\n");
  // The length 4294967296 does not fit in 32 bits and would wrap to 0. With -max 4 only the four
  // bytes asked for matter, so the read works.
  EXPECT_EQ(eval("readfile big v"), "0") << "too large for a 32-bit length: nothing is read";
  EXPECT_EQ(eval("readfile big v -max 4"), "4");
}

TEST_F(FileOpsTest, UnlinkPatterns) {
  write("a.tmp", "1");
  write("b.tmp", "2");
  write("keep.txt", "3");
  std::filesystem::create_directory(dir.at("d.tmp"));
  testing::internal::CaptureStdout();
  // d.tmp matches the pattern too, but folders are reported and left out of the count. With
  // -nocomplain the same folder is skipped silently.
  EXPECT_EQ(eval("unlink *.tmp"), "2");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unlink: d.tmp is a directory (0x10)\r\n");
  EXPECT_FALSE(exists("a.tmp"));
  EXPECT_TRUE(exists("keep.txt"));
  EXPECT_TRUE(exists("d.tmp"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(eval("unlink *.tmp -nocomplain"), "0");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(eval("unlink *.none"), "0");
  // The check looks at the last part of the path, so a folder in front does not get round it.
  // keep.txt, checked below, would be lost if a refusal came too late.
  for (const char *refused : {"unlink *.*", "unlink *", "unlink sub/*.*"}) {
    EXPECT_EQ(eval(refused), "") << refused;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(error_msg(), "unlink: Wildcard *.* or * is not allowed at level 0 in root\r\n");
  }
  EXPECT_TRUE(exists("keep.txt"));
}

TEST_F(FileOpsTest, UnlinkVerboseAndReadOnly) {
  write("v.log", "1");
  // Verbose output and error messages give the full path even though the script passes a bare
  // name.
  std::string full = std::filesystem::current_path().string() + "/v.log";
  testing::internal::CaptureStdout();
  EXPECT_EQ(eval("unlink v.log -verbose"), "1");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), full + "\r\n");
  read_only(write("ro.log", "1"));
  std::string ro = std::filesystem::current_path().string() + "/ro.log";
  eval("unlink ro.log");
  EXPECT_EQ(code, 1) << "a read-only file is not deleted, even by root";
  // The "not found" message also covers a file that exists but may not be deleted.
  EXPECT_EQ(error_msg(), "unlink: " + ro + " not found at level 0 in root\r\n");
  EXPECT_TRUE(exists("ro.log"));
  eval("unlink ro.log -verbose");
  EXPECT_EQ(result(), "0");
  EXPECT_EQ(error_msg(), "unlink: " + ro + " not found at level 0 in root\r\n");
  EXPECT_EQ(eval("unlink ro.log -nocomplain"), "0");
  EXPECT_TRUE(exists("ro.log"));
}

TEST(FsChange, CreateNewFileIsExclusive) {
  TempDir t;
  std::string p = t.at("n.tmp");
  // The result has three values: 1 for created, 0 for a name already taken and -1 for other
  // failures such as a missing folder. A caller trying one name after another can go on after 0
  // but not after -1.
  EXPECT_EQ(fs_create_new_file(p.c_str()), 1);
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(fs_create_new_file(p.c_str()), 0) << "taken";
  std::filesystem::create_symlink(t.at("elsewhere"), t.at("link.tmp"));
  EXPECT_EQ(fs_create_new_file(t.at("link.tmp").c_str()), 0) << "a dangling link is not followed";
  // Following the link would have created this file, so its absence proves that the link itself
  // counted as taken.
  EXPECT_FALSE(std::filesystem::exists(t.at("elsewhere")));
  EXPECT_EQ(fs_create_new_file(t.at("no/such/dir.tmp").c_str()), -1);
}

TEST(FsChange, DeviceNodesStay) {
  TempDir t;
  std::string dev = t.at("null");
  // Numbers 1 and 3 are the null device on Linux. Making a node needs privileges, so an ordinary
  // user's run skips the test.
  if (mknod(dev.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node here";
  t.write("f", "x");
  EXPECT_FALSE(fs_unlink(dev.c_str()));
  EXPECT_EQ(fs_move_noreplace(dev.c_str(), t.at("moved").c_str()), 0);
  // A plain rename would put f in the node's place, so fs_move must look at the target first. The
  // last check shows that the refused move kept its source.
  EXPECT_FALSE(fs_move(t.at("f").c_str(), dev.c_str())) << "a device is not replaced";
  EXPECT_FALSE(fs_move(dev.c_str(), t.at("moved").c_str()));
  struct stat st;
  ASSERT_EQ(lstat(dev.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(std::filesystem::exists(t.at("f")));
}

TEST(FsChange, UnlinkAndRmdir) {
  TempDir t;
  std::filesystem::create_directory(t.at("d"));
  t.write("f", "x");
  // The folder must survive this call, since fs_rmdir removes it below. Each second removal fails
  // because nothing is left.
  EXPECT_FALSE(fs_unlink(t.at("d").c_str())) << "a folder is not a file";
  EXPECT_TRUE(fs_unlink(t.at("f").c_str()));
  EXPECT_FALSE(fs_unlink(t.at("f").c_str()));
  EXPECT_TRUE(fs_rmdir(t.at("d").c_str()));
  EXPECT_FALSE(fs_rmdir(t.at("d").c_str()));
  // On Linux a backslash is an ordinary character in a file name, so without the conversion this
  // path would name nothing and the removal would fail.
  std::string back = t.path;
  for (char &c : back)
    if (c == '/') c = '\\';
  std::filesystem::create_directory(t.at("e"));
  EXPECT_TRUE(fs_rmdir((back + "\\e").c_str())) << "backslashes reach the OS as slashes";
}
