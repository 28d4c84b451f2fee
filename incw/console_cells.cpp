// Reading the console's cells back, writing attributes, scrolling and sizes.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/console.h"
#include "platform/console_io.h"
#include "platform/terminal.h"

static ConsoleModel &begin() {
  console_sync();
  return console_state();
}

// Cells are read row after row from the top-left one, as many as asked and the
// grid holds.
static int cells_available(const ConsoleModel &m, int wanted) {
  int all = m.width * m.height;
  return wanted < all ? wanted : all;
}

char *console_read_text(int wrap) {
  ConsoleModel &m = begin();
  int n = cells_available(m, 4000);
  if (n <= 0) return nullptr;
  char *block = (char *)calloc(4001, 1);
  if (!block) return nullptr;
  for (int i = 0; i < n; ++i) {
    unsigned char ch = m.cells[(size_t)i].ch;
    block[i] = ch ? (char)ch : ' ';
  }
  if (!wrap) return block;
  size_t len = (size_t)n;
  while (len > 0 && block[len - 1] == ' ') --len;
  if (len == 0) {
    free(block);
    return nullptr;
  }
  std::string text;
  for (size_t i = 0; i < len; ++i) {
    if (i > 0 && i % 80 == 0) text += "\r\n";
    text += block[i];
  }
  free(block);
  char *r = (char *)malloc(text.size() + 1);
  if (r) memcpy(r, text.c_str(), text.size() + 1);
  return r;
}

unsigned short *console_read_attrs(int *count) {
  if (count) *count = 0;
  ConsoleModel &m = begin();
  int n = (int)(uint16_t)(console_width() * console_height());
  n = cells_available(m, n);
  if (n <= 0) return nullptr;
  unsigned short *block = (unsigned short *)calloc((size_t)n * 2 + 1, 1);
  if (!block) return nullptr;
  for (int i = 0; i < n; ++i) block[i] = m.cells[(size_t)i].attr;
  if (count) *count = n;
  return block;
}

int console_write_attrs(const unsigned short *cells, int count) {
  if (!cells || count <= 0) return 0;
  ConsoleModel &m = begin();
  int n = cells_available(m, count);
  for (int i = 0; i < n; ++i) m.cells[(size_t)i].attr = cells[i];
  model_redraw(m);
  console_emit();
  return n;
}

int console_scroll(int x, int y, int w, int h, int n) {
  text_info ti;
  if (!get_text_info(&ti)) return 0;
  // 64-bit sums: the box and the count come from scripts as any int.
  long long W = ti.screenwidth, H = ti.screenheight, N = n;
  long long x0 = x - 1LL > 0 ? x - 1LL : 0, y0 = y - 1LL > 0 ? y - 1LL : 0;
  long long wp = w > 0 ? w : 0, hp = h > 0 ? h : 0;
  long long left = x0, right = W - 1 < x0 + wp - 1 ? W - 1 : x0 + wp - 1;
  long long top, bottom, dest_y;
  if (N >= 0) {
    top = y0;
    bottom = H - 1 < y0 + hp - 1 - N ? H - 1 : y0 + hp - 1 - N;
    dest_y = y0 + N < bottom ? y0 + N : bottom;
  } else {
    top = y0 - N;
    bottom = H - 1 < y0 + hp - 1 ? H - 1 : y0 + hp - 1;
    dest_y = y0;
  }
  if (left > right || top > bottom) return 0;
  ConsoleCell fill;
  fill.ch = ' ';
  fill.attr = 8;
  model_scroll(begin(), (int)left, (int)top, (int)right, (int)bottom, (int)left, (int)dest_y, fill);
  console_emit();
  return 1;
}

// The model is the window and its buffer at once; on a terminal it cannot
// outgrow the terminal it is drawn on.
static void fit_terminal(int *w, int *h) {
  int tw, th;
  if (!term_size(&tw, &th)) return;
  if (*w > tw) *w = tw;
  if (*h > th) *h = th;
}

// Sides are 16-bit as in the console's own coordinates, and the cells must
// fit in memory the way a console buffer has to: a larger size is refused.
static const long max_side = 32767, max_cells = 16L * 1024 * 1024;

int console_set_buffer_size(int w, int h) {
  w = w > 0 ? w : 1;
  h = h > 0 ? h : 1;
  if (w > max_side || h > max_side || (long)w * h > max_cells) return 0;
  ConsoleModel &m = begin();
  fit_terminal(&w, &h);
  model_resize(m, w, h);
  model_redraw(m);
  console_emit();
  return 1;
}

int console_resize_handle(console_handle out, int w, int h) {
  if (!out) return 0;
  ConsoleModel &m = begin();
  if ((long)w * h == (long)m.width * m.height) return 1;  // same cell count: as it is
  return console_set_buffer_size(w, h);
}

int console_resize(int w, int h) { return console_resize_handle(console_open(0), w, h); }
