#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "incw/md5.h"
#include "temp_dir.h"

namespace {

TEST(Md5File, DigestsOfFiles) {
  TempDir dir;
  struct { const char *name; std::string content; const char *hex; } cases[] = {
      {"empty.bin", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc.txt", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"nul.bin", std::string("a\0b\r\n", 5), "4d42a3a6c766fd894c6f083473dc8f91"},
  };
  for (const auto &c : cases) {
    std::string path = dir.write(c.name, c.content);
    char out[33];
    EXPECT_EQ(md5_file(path.c_str(), out), 1) << c.name;
    EXPECT_STREQ(out, c.hex) << c.name;
  }
  char out[33] = "junk";
  EXPECT_EQ(md5_file(dir.at("missing").c_str(), out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(md5_file(dir.path.c_str(), out), 0);  // a folder is no file
  EXPECT_EQ(md5_file(nullptr, out), 0);
}

// Files that cannot be read have no digest: "0" at the command, not the
// digest of nothing. Files under /proc report a size of 0 and are read whole.
TEST(Md5File, UnreadableFilesAndFilesOfNoReportedSize) {
  TempDir dir;
  std::string pipe = dir.at("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::string locked = dir.write("locked", "secret");
  chmod(locked.c_str(), 0);
  char out[33];
  EXPECT_EQ(md5_file(pipe.c_str(), out), 0) << "a named pipe is no file";
  EXPECT_STREQ(out, "");
  if (access(locked.c_str(), R_OK) != 0) {  // root reads it anyway
    EXPECT_EQ(md5_file(locked.c_str(), out), 0) << "no right to read";
  }
  if (access("/proc/self/mem", R_OK) == 0) {
    EXPECT_EQ(md5_file("/proc/self/mem", out), 0) << "opens, but its first read fails";
  }
  std::ifstream in("/proc/version", std::ios::binary);
  if (!in) GTEST_SKIP() << "no /proc/version";
  std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(text.empty());
  char want[33];
  md5_hex(want, text.data(), (int)text.size());
  EXPECT_EQ(md5_file("/proc/version", out), 1);
  EXPECT_STREQ(out, want);
}

}  // namespace
