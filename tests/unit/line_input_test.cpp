/*
 * Checks reading a line from a stream into a bounded buffer, editing a line from queued key codes,
 * and moving the console cursor. A stream row makes several reads on one temporary stream, so each
 * expected text depends on where the read before it stopped. The editor tests push all their keys
 * before the read, which then takes them from the console queue until one of them ends the edit.
 */
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "incw/console.h"
#include "incw/line_input.h"
#include "platform/keys.h"

// The bytes are written by length, so the content may hold any byte value. The rewind is needed
// both to start at the first byte and because C requires repositioning between writing and reading
// one stream. The caller closes the stream.
static FILE *stream_of(const std::string &bytes) {
  FILE *f = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), f);
  rewind(f);
  return f;
}

TEST(Fgetstr, Lines) {
  // An ended line gives 10, even when the file ends without a line break. A line cut at len gives
  // the last code read, such as 98 for the b of "abc" with len 2. The discard flag then decides
  // whether the next read gets "next" or the leftover "c".
  struct Call {
    int len, tab, discard;
    int result;
    const char *text;
  };
  struct Case {
    const char *content;
    std::vector<Call> calls;
  };
  const Case cases[] = {
      {"abc\r\nnext\n", {{10, 0, 0, 10, "abc"}, {10, 0, 0, 10, "next"}}},
      {"abc\r\nnext\n", {{2, 0, 1, 98, "ab"}, {10, 0, 0, 10, "next"}}},
      {"abc\r\nnext\n", {{2, 0, 0, 98, "ab"}, {10, 0, 0, 10, "c"}}},
      {"last", {{10, 0, 0, 10, "last"}, {10, 0, 0, -1, "last"}}},
      {"\tx\n", {{10, 4, 0, 10, "    x"}}},
      {"\tx\n", {{10, 0, 0, 10, "\tx"}}},
      {"a\tx\n", {{3, 4, 0, 9, "a  "}}},  // the tab was the last code read
      // 0xFF is a byte like any other, not the end of the file
      {"ab\xff" "cd\nnext\n", {{2, 0, 1, 98, "ab"}, {10, 0, 0, 10, "next"}}},
      {"\n\n", {{10, 0, 0, 10, ""}, {10, 0, 0, 10, ""}}},
  };
  for (const Case &c : cases) {
    FILE *f = stream_of(c.content);
    for (const Call &call : c.calls) {
      // Each call starts with "last" in the buffer, so the read past the end, which gives -1, is
      // seen to leave the buffer as it was.
      char buf[16] = "last";
      EXPECT_EQ(fgetstr(f, buf, call.len, call.tab, call.discard), call.result) << c.content;
      EXPECT_STREQ(buf, call.text) << c.content;
    }
    fclose(f);
  }
  FILE *f = stream_of("x");
  EXPECT_EQ(fgetstr(f, nullptr, 5, 0, 0), 0);
  fclose(f);
}

TEST(Fgetstr, LoopGuardOnEndlessLine) {
  FILE *f = stream_of(std::string(250000, 'z'));
  char buf[8];
  EXPECT_EQ(fgetstr(f, buf, 4, 0, 1), -1);
  EXPECT_STREQ(buf, "zzzz");
  fclose(f);
}

class LineEditor : public ::testing::Test {
 protected:
  // With stdin at its end, the row without keys gets Esc rather than waiting for a terminal.
  void SetUp() override {
    ASSERT_NE(freopen("/dev/null", "r", stdin), nullptr);  // keys only from the queue
    console_open(0);
  }
  static void keys(std::initializer_list<int> codes) {
    for (int c : codes) console_key_push(c);
  }
};

TEST_F(LineEditor, EditsAndEnds) {
  // The result is mostly the code of the key that ended the edit, but an emptied line gives 10,
  // F10 gives 27 and F1 gives 0. A 0 or 224 in the key list starts a two-code key.
  struct Case {
    const char *start;
    std::vector<int> keys;
    int max;
    int result;
    const char *text;
  };
  const std::vector<Case> cases = {
      {"x  ", {'y', 13}, 10, 13, "xy"},          // trailing blanks dropped from the copy
      {"ab", {8, 8, 13}, 10, 10, ""},            // emptied: zeroed, result 10
      {"ab", {'c', 27}, 10, 27, "ab"},           // Esc keeps buf
      {"ab", {'c', 0, 68}, 10, 27, "ab"},        // F10 leaves as Esc
      {"ab", {'c', 0, 59}, 10, 0, "abc"},        // F1 writes the copy back
      {"", {'a', 224, 72, 'b', 9}, 10, 9, "ab"},  // arrows ignored
      {"", {'a', 'b', 'c', 13}, 2, 13, "ab"},    // full: bell, nothing added
      {"", {'a', 1, 'b', 26}, 10, 26, "ab"},     // other controls ignored
      {"", {'s', 3}, 10, 3, ""},                 // Ctrl-C keeps buf
      {"ab", {}, 10, 27, "ab"},                  // keys run out: Esc
  };
  for (const Case &c : cases) {
    char buf[300];
    strcpy(buf, c.start);
    // Every row with keys finishes on one that ends the edit, so none is left in the queue for the
    // next row.
    for (int k : c.keys) console_key_push(k);
    EXPECT_EQ(console_read_line(buf, c.max, 0, 0), c.result) << c.start;
    EXPECT_STREQ(buf, c.text) << c.start;
  }
}

TEST_F(LineEditor, LimitsAndMask) {
  // A limit of 1000 is still cut to 255 characters: 300 keys go in and 255 come out.
  char big[1001];
  memset(big, 0, sizeof big);
  for (int i = 0; i < 300; ++i) console_key_push('k');
  console_key_push(13);
  EXPECT_EQ(console_read_line(big, 1000, 0, 0), 13);
  EXPECT_EQ(strlen(big), 255u);

  // A limit below 1 has room for the terminator only: nothing overruns it.
  char guarded[4] = {'\0', '#', '#', '#'};
  keys({'z', 13});
  console_read_line(guarded, 0, 0, 0);
  EXPECT_EQ(guarded[1], '#');

  char secret[16] = "";
  // The screen is cleared so that the text read back holds only the echo of this edit: the mask
  // twice, while the buffer gets the real keys.
  console_clear(' ', -1);
  keys({'p', 'w', 13});
  EXPECT_EQ(console_read_line(secret, 10, 1, '*'), 13);
  EXPECT_STREQ(secret, "pw");
  char *screen = console_read_text(1);
  EXPECT_STREQ(screen, "**");
  free(screen);
}

TEST(ConsoleCursorMove, Moves) {
  console_open(0);
  console_clear(' ', -1);
  // The position is set first because a new ConsoleCursor takes its x from the console.
  goto_xy(5, 5);
  ConsoleCursor c;
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.saved_x, 0);
  struct Step {
    int flags, x, y;
  };
  // The steps run on one cursor, each from where the last ended. Saving happens after the move, so
  // the first step stores 6,5, and the restore returns there from 80,5. A move left from column 1
  // stays in column 1.
  const Step steps[] = {
      {CURSOR_RIGHT | CURSOR_SAVE, 6, 5}, {CURSOR_LEFT | CURSOR_UP, 5, 4},
      {CURSOR_LINE_START, 1, 4},          {CURSOR_LEFT, 1, 4},
      {CURSOR_LINE_END | CURSOR_DOWN, 80, 5}, {CURSOR_RESTORE, 6, 5},
      {CURSOR_RIGHT | CURSOR_LEFT, 7, 5},  // the first horizontal bit wins
  };
  for (const Step &s : steps) {
    console_cursor_move(&c, s.flags);
    EXPECT_EQ(c.x, s.x) << s.flags;
    EXPECT_EQ(c.y, s.y) << s.flags;
    EXPECT_EQ(where_x(), s.x) << s.flags;
    EXPECT_EQ(where_y(), s.y) << s.flags;
  }
  EXPECT_EQ(c.saved_x, 6);
  EXPECT_EQ(c.saved_y, 5);
}
