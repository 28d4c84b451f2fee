#include <gtest/gtest.h>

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

}  // namespace
