/*
 * Checks the console model by itself: calls change its cells, cursor and attribute, and what a
 * terminal should receive collects in the model's out string. Each test builds its own model, so
 * no state passes between tests. With draw off, out holds just the bytes written; with draw on, it
 * also gets escape sequences, and tests clear it to see the next step alone. Coordinates here
 * start at 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console_model.h"

static std::string row_text(ConsoleModel &m, int y) {
  std::string s;
  for (int x = 0; x < m.width; ++x) s += (char)model_cell(m, x, y).ch;
  return s;
}

// Sets draw before model_init, so the model is initialised in the mode under test.
static ConsoleModel small(int w, int h, bool draw) {
  ConsoleModel m;
  m.draw = draw;
  model_init(m, w, h);
  return m;
}

TEST(ConsoleModel, PipeModeCarriesOnlyTheBytes) {
  ConsoleModel m = small(10, 3, false);
  // Holds an escape sequence, a high byte and control codes, all of which must pass through
  // untouched.
  const std::string text = "A\x1b[1mB\xC9\x11\r\n\tz";
  model_set_attr(m, 0x1E);
  model_write(m, text.data(), text.size());
  model_goto(m, 2, 2);
  model_set_title(m, "title");
  model_show_cursor(m, false);
  model_fill(m, '#', 0x40);
  EXPECT_EQ(m.out, text) << "no escape sequence of the console's own, bytes unchanged";
}

TEST(ConsoleModel, TextWrapsAndScrolls) {
  ConsoleModel m = small(4, 2, false);
  model_write(m, "abcdefg", 7);
  EXPECT_EQ(row_text(m, 0), "abcd");
  EXPECT_EQ(row_text(m, 1), "efg ");
  model_write(m, "h", 1);  // fills the last cell: no scroll until more comes
  EXPECT_EQ(row_text(m, 0), "abcd");
  // The line feed on the last row scrolls "efgh" up. Z is then written, the second backspace stops
  // at column 0, and y replaces Z.
  model_write(m, "\r\nZ\b\by", 6);
  EXPECT_EQ(row_text(m, 0), "efgh");
  EXPECT_EQ(row_text(m, 1), "y   ");
  EXPECT_EQ(m.cx, 1);
  model_write(m, "\t", 1);
  EXPECT_EQ(m.cx, 3) << "a tab stops at the last column of a narrow console";
}

TEST(ConsoleModel, AnsiColoursInConsoleOrder) {
  struct Case {
    uint16_t attr;
    const char *sgr;
  };
  // The console's lowest colour bit is blue, while ANSI's is red, so bits 0 and 2 change places.
  // In 0x1E, foreground 14 is bright 6, which becomes 3 and so 93; background 1 becomes 4 and so
  // 44. Attribute 7 is sent as a plain reset.
  const Case cases[] = {
      {0x07, "\x1b[0m"},         {0x1E, "\x1b[0;93;44m"}, {0x0C, "\x1b[0;91;40m"},
      {0x70, "\x1b[0;30;47m"},   {0x4F, "\x1b[0;97;41m"}, {0x03, "\x1b[0;36;40m"},
      {0x85, "\x1b[0;35;100m"},  {0x08, "\x1b[0;90;40m"},
  };
  for (const Case &c : cases) EXPECT_EQ(ansi_sgr(c.attr), c.sgr) << c.attr;
}

TEST(ConsoleModel, DrawsChangesAsAnsi) {
  ConsoleModel m = small(20, 5, true);
  model_set_attr(m, 0x1E);
  model_write(m, "Hi", 2);
  EXPECT_EQ(m.out, "\x1b[0;93;44mHi") << "colour sent once, before the text";
  m.out.clear();
  // The attribute has not changed, so no colour is sent again. Byte 0x11 is drawn as a glyph, and
  // the line feed goes out with a carriage return.
  model_write(m, "\xC9\xCD\x11\xD9\x7F\n", 6);
  EXPECT_EQ(m.out, "\xE2\x95\x94\xE2\x95\x90\xE2\x97\x84\xE2\x94\x98\xE2\x8C\x82\r\n")
      << "code page 437 as UTF-8, DEL included";
  m.out.clear();
  m.utf8 = false;
  model_write(m, "\x01\x7F\xC9", 3);
  EXPECT_EQ(m.out, "  \xC9") << "without UTF-8 every glyph still takes its column";
  m.utf8 = true;
  m.out.clear();
  // The sequence is 1-based with the row first, so (4, 2) becomes 3;5.
  model_goto(m, 4, 2);
  model_show_cursor(m, false);
  model_show_cursor(m, true);
  // The control character is dropped from the title, leaving two spaces.
  model_set_title(m, "Box \x01 ok");
  EXPECT_EQ(m.out, "\x1b[3;5H\x1b[?25l\x1b[?25h\x1b]0;Box  ok\a");
  m.out.clear();
  model_fill(m, ' ', 0x20);
  EXPECT_EQ(m.out, "\x1b[0;30;42m\x1b[H\x1b[2J\x1b[1;1H");
  EXPECT_EQ(model_cell(m, 19, 4).attr, 0x20);
}

TEST(ConsoleModel, ScrollMovesBoxAndRedraws) {
  ConsoleModel m = small(3, 3, true);
  // Nine characters fill the console exactly, and no scroll happens yet.
  model_write(m, "abcdefghi", 9);
  m.out.clear();
  ConsoleCell fill;
  fill.attr = 8;
  // The box moves onto row 2 and overwrites "ghi"; the row it vacates takes the fill cell.
  model_scroll(m, 0, 0, 2, 1, 0, 1, fill);  // rows 0-1 down by one
  EXPECT_EQ(row_text(m, 0), "   ");
  EXPECT_EQ(row_text(m, 1), "abc");
  EXPECT_EQ(row_text(m, 2), "def");
  EXPECT_EQ(model_cell(m, 0, 0).attr, 8);
  EXPECT_NE(m.out.find("\x1b[1;1H\x1b[0;90;40m   \x1b[2;1H\x1b[0mabc"), std::string::npos) << m.out;
}

TEST(ConsoleModel, ResizeKeepsWhatFits) {
  ConsoleModel m = small(4, 2, false);
  model_write(m, "abcdefgh", 8);
  model_resize(m, 2, 3);
  EXPECT_EQ(row_text(m, 0), "ab");
  EXPECT_EQ(row_text(m, 1), "ef");
  EXPECT_EQ(row_text(m, 2), "  ");
  // The cursor stood at the old right edge and must be brought inside the new width.
  EXPECT_LT(m.cx, 2);
  EXPECT_FALSE(model_goto(m, 2, 0));
  EXPECT_TRUE(model_goto(m, 1, 2));
}
