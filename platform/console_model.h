// The console as the system knows it: a grid of cells (character and colour
// attribute), a cursor, a title and visibility flags. When `draw` is set every
// change is also rendered as ANSI terminal output into `out`; otherwise `out`
// receives only the bytes the program writes, unchanged.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct ConsoleCell {
  unsigned char ch = ' ';
  uint16_t attr = 7;
};

struct ConsoleModel {
  int width = 80, height = 24;
  std::vector<ConsoleCell> cells;
  int cx = 0, cy = 0;         // cursor, 0-based
  bool pending_wrap = false;  // the last column was written; the next byte wraps
  uint16_t attr = 7;
  bool cursor_visible = true;
  int cursor_size = 25;
  bool window_visible = true;
  std::string title;
  bool draw = false;  // render as ANSI for a terminal
  bool utf8 = true;   // terminal glyphs as UTF-8 (else the bytes as they are)
  std::string out;    // bytes for the terminal, taken by the owner
  int drawn_attr = -1;  // attribute the terminal is set to; -1 unknown
};

void model_init(ConsoleModel &m, int width, int height);
// New size; the cells that fit are kept, the cursor is kept inside.
void model_resize(ConsoleModel &m, int width, int height);
ConsoleCell &model_cell(ConsoleModel &m, int x, int y);

// Program output: printable bytes fill cells in the current attribute; CR, LF,
// BS, TAB and BEL act as a console acts on them; the bottom line scrolls.
void model_write(ConsoleModel &m, const char *bytes, size_t n);
void model_set_attr(ConsoleModel &m, uint16_t attr);
// False (and no move) outside the grid.
bool model_goto(ConsoleModel &m, int x, int y);
// Every cell becomes ch in attr; the cursor goes to the top-left cell.
void model_fill(ConsoleModel &m, unsigned char ch, uint16_t attr);
// Moves the rectangle [left..right] x [top..bottom] so that its top-left cell
// lands on (dest_x, dest_y); uncovered cells get `fill`.
void model_scroll(ConsoleModel &m, int left, int top, int right, int bottom, int dest_x,
                  int dest_y, ConsoleCell fill);
void model_set_title(ConsoleModel &m, const char *title);
void model_show_cursor(ConsoleModel &m, bool visible);
// Draws every cell again (after a change that touches many cells).
void model_redraw(ConsoleModel &m);

// The SGR sequence for a console attribute (7, the normal one, is the
// terminal's own default colours).
std::string ansi_sgr(uint16_t attr);
