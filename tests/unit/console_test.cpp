// The console routines on the process's own console. Under the test runner
// standard output is no terminal, so the console is 80 x 24 and nothing but
// the printed bytes leaves the process.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "incw/console.h"
#include "platform/keys.h"

// Gives a test a known start. Flushing before the clear pushes out text still buffered in stdout,
// which could otherwise land on the blanked screen. Tests that print at once also rely on the
// cursor being at column 1, row 1 afterwards.
static void blank_console() {
  console_open(0);
  fflush(stdout);
  console_clear(' ', -1);
}

TEST(Console, GeometryWithoutTerminal) {
  blank_console();
  EXPECT_EQ(console_width(), 80);
  EXPECT_EQ(console_height(), 24);
  text_info ti;
  ASSERT_EQ(get_text_info(&ti), 1);
  // The window edges count from 0, so they are one less than the size: 80 - 1 = 79 and 24 - 1 =
  // 23.
  EXPECT_EQ(ti.winright, 79);
  EXPECT_EQ(ti.winbottom, 23);
  EXPECT_EQ(ti.currmode, 0xFF);
  EXPECT_EQ(ti.normattr, 0);
  EXPECT_EQ(get_text_info(nullptr), 0);
}

TEST(Console, CursorAndReadBack) {
  blank_console();
  EXPECT_EQ(console_read_text(1), nullptr) << "a blank screen reads as nothing";
  // Cursor positions count from 1, and a zero or negative coordinate must not take the cursor off
  // the screen.
  for (auto xy : {std::pair<int, int>{0, 0}, {1, 1}, {-5, 1}}) {
    goto_xy(xy.first, xy.second);
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 1);
  }
  printf("abc");
  char *t = console_read_text(1);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "abc");
  free(t);
  EXPECT_EQ(where_x(), 4);
  goto_xy(3, 2);
  printf("X");
  t = console_read_text(1);
  // Mode 1 drops trailing blanks but keeps the layout before the last printed cell: "abc" is
  // padded with 80 - 3 = 77 spaces, a line break follows, and the X in column 3 has two spaces
  // before it.
  EXPECT_EQ(std::string(t), "abc" + std::string(77, ' ') + "\r\n  X");
  free(t);
  t = console_read_text(0);
  // Mode 0 returns the whole grid, blanks included and without line breaks, so the cell at column
  // x, row y sits at (y - 1) * 80 + x - 1.
  EXPECT_EQ(strlen(t), 80u * 24u);
  free(t);
}

TEST(Console, AttributesAndClear) {
  blank_console();
  set_text_attr(0x1E);
  printf("y");
  // The low four bits hold the text colour and the high four the background, and each setter
  // leaves the other half alone: 0x1E becomes 0x1C, then 0x4C.
  set_text_color(0x0C);
  EXPECT_EQ(get_text_attr(), 0x1C);
  set_text_background(0x40);
  EXPECT_EQ(get_text_attr(), 0x4C);
  reset_text_attr();
  EXPECT_EQ(get_text_attr(), 7);
  int n = 0;
  unsigned short *a = console_read_attrs(&n);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(n, 80 * 24);
  EXPECT_EQ(a[0], 0x1E);
  EXPECT_EQ(a[1], 7);
  // The array is a copy that the caller frees, so a changed cell reaches the screen through
  // console_write_attrs, which answers how many cells it wrote.
  a[2] = 0x5A;
  EXPECT_EQ(console_write_attrs(a, 3), 3);
  free(a);
  a = console_read_attrs(&n);
  EXPECT_EQ(a[2], 0x5A);
  free(a);
  EXPECT_EQ(console_write_attrs(nullptr, 3), 0);
  console_clear('*', 0x2F);
  EXPECT_EQ(get_text_attr(), 7) << "later output is normal again";
  a = console_read_attrs(&n);
  EXPECT_EQ(a[80 * 24 - 1], 0x2F);
  free(a);
  char *t = console_read_text(0);
  EXPECT_EQ(t[0], '*');
  free(t);
}

TEST(Console, ScrollBox) {
  blank_console();
  for (int row = 1; row <= 5; ++row) {
    goto_xy(1, row);
    printf("row%d", row);
  }
  fflush(stdout);
  // Cuts the first four cells of a row out of the unbroken mode 0 text; row 2 starts at offset 80.
  auto row_of = [](int y) {
    char *t = console_read_text(0);
    std::string r(t + (y - 1) * 80, 4);
    free(t);
    return r;
  };
  // A positive count moves the box down and pushes row5 out at the bottom; the later -2 moves it
  // up, so row 3, which holds "row2" by then, ends in row 1.
  console_scroll(1, 1, 10, 5, 1);
  EXPECT_EQ(row_of(1), "    ");
  EXPECT_EQ(row_of(2), "row1");
  EXPECT_EQ(row_of(5), "row4");
  int n = 0;
  unsigned short *a = console_read_attrs(&n);
  EXPECT_EQ(a[0], 8) << "uncovered cells are dark grey";
  free(a);
  console_scroll(1, 1, 10, 5, -2);
  EXPECT_EQ(row_of(1), "row2");
  EXPECT_EQ(row_of(3), "row4");
  EXPECT_EQ(row_of(4), "    ");
  EXPECT_EQ(row_of(5), "    ");
  // Boxes and counts at the ends of the int range move nothing off the screen.
  const int big = 2147483647, small = -2147483647 - 1;
  // The answer is 0 when nothing was moved: first for a box that starts beyond the screen, then
  // for counts larger than the box is high.
  EXPECT_EQ(console_scroll(big, big, big, big, small), 0);
  EXPECT_EQ(console_scroll(1, 1, big, big, big), 0);
  EXPECT_EQ(console_scroll(1, 1, big, big, small), 0);
  EXPECT_EQ(row_of(1), "row2");
  // The box is cut to the screen before it is scrolled, so the extreme corners act as the full 80
  // x 24 area and every row moves down by one.
  EXPECT_EQ(console_scroll(small, small, big, big, 1), 1);
  EXPECT_EQ(row_of(1), "    ");
  EXPECT_EQ(row_of(2), "row2");
}

TEST(Console, ClearToEndOfLine) {
  blank_console();
  // The fill stops one column short of the edge: from column 1 it writes 79 dashes and leaves
  // column 80 blank.
  clear_to_eol('-');
  fflush(stdout);
  char *t = console_read_text(1);
  EXPECT_EQ(std::string(t), std::string(79, '-'));
  free(t);
}

TEST(Console, TitleAndWindowless) {
  console_set_title("Signal box");
  char buf[64];
  console_get_title(buf, sizeof buf);
  EXPECT_STREQ(buf, "Signal box");
  reset_console_title();
  // The size includes the terminator, so a buffer of 4 takes three characters of the title.
  console_get_title(buf, 4);
  EXPECT_STREQ(buf, "Zem");
  EXPECT_EQ(get_console_window(), nullptr);
  EXPECT_EQ(console_maximise(), 0);
  EXPECT_EQ(console_set_frame(1), 0);
  EXPECT_EQ(console_is_visible(), 0);
}

TEST(Console, KeysWithoutTerminal) {
  // Replaces standard input so that the result does not depend on how the tests were started.
  ASSERT_NE(freopen("/dev/null", "r", stdin), nullptr);
  // The test runner's standard input is no terminal: nothing is pending and
  // every wait ends at once with Esc, unless a key was pushed.
  EXPECT_EQ(crt_kbhit(), 0);
  EXPECT_EQ(crt_getch(), 27);
  // Pushed keys come back in the order they were pushed, and crt_kbhit reports them without taking
  // one.
  console_key_push(224);
  console_key_push(72);
  EXPECT_EQ(crt_kbhit(), 1);
  EXPECT_EQ(crt_getch(), 224);
  EXPECT_EQ(crt_getch(), 72);
  EXPECT_EQ(wait_key("", 0), 27);
  console_key_push('k');
  console_key_push('j');
  EXPECT_EQ(wait_key("", 0), 27) << "keys waiting before the prompt are discarded";
}

TEST(Console, FormattedWritesAreCut) {
  blank_console();
  std::string big(20000, 'a');
  int saved = dup(1), quiet = open("/dev/null", O_WRONLY);  // keep the flood out of the log
  dup2(quiet, 1);
  int cut = console_printf("%s", big.c_str());
  int x = where_x();
  // Standard output is restored before the expectations run, so that their failure messages still
  // reach the log.
  dup2(saved, 1);
  close(quiet);
  close(saved);
  EXPECT_EQ(cut, -1) << "cut output reports -1";
  // The text wraps every 80 columns: 10204 characters fill 127 rows and 44 cells, which leaves the
  // cursor in column 45.
  EXPECT_EQ(x, 10204 % 80 + 1) << "exactly 10204 characters went out";
  blank_console();
  EXPECT_EQ(console_printf("%d-%s", 7, "x"), 3);
  EXPECT_EQ(console_printf(nullptr), 0);
  EXPECT_TRUE(SafeWriteFile("ok"));
  EXPECT_FALSE(SafeWriteFile(nullptr));
  char *t = console_read_text(1);
  EXPECT_STREQ(t, "7-xok");
  free(t);
}

TEST(Console, ColourNames) {
  struct Case {
    const char *name;
    int colour;
  };
  // Names match without regard to case, and an unknown one gives 7, as does "12x", which is no
  // complete number. Numbers keep their low eight bits: 300 - 256 = 44, and -1 gives 255. A null
  // or empty name gives 0.
  const Case cases[] = {
      {nullptr, 0}, {"", 0},       {"Yellow", 14}, {"GRAY", 7},     {"grey", 7},  {"DarkGray", 8},
      {"darkgrey", 8}, {"white", 15}, {"black", 0},  {"DARKMAGENTA", 5}, {"orange", 7}, {"aqua", 7},
      {"3", 3},     {"300", 44},    {"1.5", 1},     {"-1", 255},    {"12x", 7},
  };
  for (const Case &c : cases) EXPECT_EQ(colour_from_name(c.name), c.colour) << (c.name ? c.name : "NULL");
  // A background is the same colour number shifted into the high four bits: red is 12, so 0xC0.
  EXPECT_EQ(bg_colour_from_name("red"), 0xC0);
}
