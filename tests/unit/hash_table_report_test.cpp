// The hash table's console reports; standard output is no terminal here, so
// the console passes the bytes alone and a file behind fd 1 catches them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "incw/console.h"
#include "incw/hash_table.h"
#include "platform/keys.h"

namespace {

std::string capture(const std::function<void()> &run) {
  console_open(0);
  // Text printed earlier and still buffered must leave before descriptor 1 is switched, or it
  // would land in the file.
  fflush(stdout);
  char name[] = "/tmp/zemlo-report-XXXXXX";
  int fd = mkstemp(name);
  int saved = dup(1);
  dup2(fd, 1);
  run();
  // The report may still sit in the stdio buffer, so it is flushed while descriptor 1 is the file;
  // after the switch back it would go to the real output.
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(fd);
  // The file is opened again by name, which starts reading at its beginning, so it can be unlinked
  // only afterwards.
  std::ifstream in(name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  unlink(name);
  return ss.str();
}

// One bucket, so the chain x, z, y holds every entry.
void fill(hash_table &t) {
  // A new entry goes in second place behind the head, so z pushes y to the end. The value of y is
  // 52 characters long, enough to be cut in every dump.
  t.set("x", "1");
  t.set("y", "a value longer than twenty characters, and then some");
  t.set("z", "3");
}

TEST(HashTableReport, Statistics) {
  hash_table t(1, 0);
  fill(t);
  std::string want = "3 entries in table, 1 bucket(s) (100.00% use)\n";
  // Eleven rows are printed whatever the table holds. The one bucket, with its 3 entries, shows up
  // in row 3 alone.
  for (int j = 0; j <= 10; j++) {
    char row[80];
    snprintf(row, sizeof row, "Buckets with %2d or more entries: %d\t(Total: %d)\n", j,
             j == 3 ? 1 : 0, j == 3 ? 3 : 0);
    want += row;
  }
  want += "Mean search distance per entry: 3.00\n";
  EXPECT_EQ(capture([&] { t.statistics(); }), want);
  // With no entries, the use and the mean print as 0.00, and all 4 buckets fall in row 0.
  hash_table empty(4, 0);
  std::string out = capture([&] { empty.statistics(); });
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "0 entries in table, 4 bucket(s) (0.00% use)\n");
  EXPECT_NE(out.find("Buckets with  0 or more entries: 4\t(Total: 0)\n"), std::string::npos);
  EXPECT_NE(out.find("Mean search distance per entry: 0.00\n"), std::string::npos);
}

TEST(HashTableReport, DumpPlainAndDecorated) {
  hash_table t(1, 0);
  fill(t);
  // The plain form cuts a value after 40 characters without a mark; the decorated form below keeps
  // 30 and adds three dots.
  EXPECT_EQ(capture([&] { t.dump(0, 0, 1); }),
            "x 1\nz 3\ny a value longer than twenty characters, a\n");
  EXPECT_EQ(capture([&] { t.dump(5, 1, 1); }),
            "<pre>\nx 1\nz 3\ny a value longer than twenty characters, a\n</pre>\n");
  std::string out = capture([&] { t.dump(0, 0, 0); });
  EXPECT_EQ(out.find(std::string(70, '-') + "\nhash_table object:0x"), 0u);
  EXPECT_NE(out.find(" chained nodes:3\n"), std::string::npos);
  EXPECT_NE(out.find("key:'x' => '1'\n"), std::string::npos);
  EXPECT_NE(out.find("key:'y' => 'a value longer than twenty cha...'\n"), std::string::npos);
  EXPECT_NE(out.find("\nHash Table Statistics:\nRoot size:1 Found:1 (100.00%) Max depth:3 Nodes:3\n"),
            std::string::npos);
}

TEST(HashTableReport, EscapeEndsTheDump) {
  hash_table t(1, 0);
  fill(t);
  // Key 27 is Escape. It is queued before the dump starts, so not even the first entry is printed.
  console_key_push(27);
  EXPECT_EQ(capture([&] { t.dump(0, 0, 1); }), "");
}

TEST(HashTableReport, Info) {
  hash_table t(3, 0);
  t.set("abc", "v");
  std::string out = capture([&] { t.info(10); });
  EXPECT_EQ(out.find("table array:\t0x"), 0u);
  EXPECT_NE(out.find("\ntable size:\t3\nbucket_count:\t1\ntotal nodes:\t1\nmax_depth:\t0\n"
                     "is_binary:\tFalse\nignore_case:\tTrue\n"),
            std::string::npos);
  int roots = 0;
  // Stepping at past each match keeps find from returning the same place forever.
  for (size_t at = 0; (at = out.find("root node: ", at)) != std::string::npos; at++) roots++;
  EXPECT_EQ(roots, 3);  // never beyond size
  EXPECT_NE(out.find("'abc'\n"), std::string::npos);
}

}  // namespace
