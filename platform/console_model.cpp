/*
 * Keeps the cell grid and, when drawing, appends matching ANSI bytes to m.out, which the owner
 * takes away. model_write sends control bytes to control and other bytes except ESC to put_char;
 * both update the cells and the cursor along with the output. sync_attr compares the wanted
 * colours with drawn_attr, so a colour sequence is sent only on a change. Operations that touch
 * many cells change the grid first and then repaint it through model_redraw.
 */
#include "platform/console_model.h"

#include <stdio.h>
#include <string.h>

#include "platform/cp437.h"

// Only size, cells, cursor and pending wrap are set; draw, utf8, attribute and title stay as the
// caller left them.
void model_init(ConsoleModel &m, int width, int height) {
  m.width = width > 0 ? width : 80;
  m.height = height > 0 ? height : 24;
  m.cells.assign((size_t)m.width * (size_t)m.height, ConsoleCell());
  m.cx = m.cy = 0;
  m.pending_wrap = false;
}

void model_resize(ConsoleModel &m, int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // Cells lie row by row, so a new width shifts their indexes. They are copied by coordinate while
  // m.width is still the old one, because model_cell computes with it.
  std::vector<ConsoleCell> grown((size_t)width * (size_t)height, ConsoleCell());
  for (int y = 0; y < height && y < m.height; ++y)
    for (int x = 0; x < width && x < m.width; ++x)
      grown[(size_t)y * (size_t)width + (size_t)x] = model_cell(m, x, y);
  m.cells.swap(grown);
  m.width = width;
  m.height = height;
  if (m.cx >= width) m.cx = width - 1;
  if (m.cy >= height) m.cy = height - 1;
  m.pending_wrap = false;
}

ConsoleCell &model_cell(ConsoleModel &m, int x, int y) {
  // No bounds check: x and y must lie inside the grid.
  return m.cells[(size_t)y * (size_t)m.width + (size_t)x];
}

// Windows console colour numbers run blue, green, red; ANSI ones red, green, blue.
static int ansi_colour(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

// The low four bits are the foreground, the next four the background, and bit 3 of each picks the
// bright range. For 0x1E the foreground 14 gives 90 + 3 and the background 1 gives 40 + 4, so the
// sequence is ESC[0;93;44m.
std::string ansi_sgr(uint16_t attr) {
  if ((attr & 0xFF) == 7) return "\x1b[0m";
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
  char buf[32];
  snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", (fg & 8 ? 90 : 30) + ansi_colour(fg),
           (bg & 8 ? 100 : 40) + ansi_colour(bg));
  return buf;
}

static void sync_attr(ConsoleModel &m, uint16_t attr) {
  if (!m.draw || m.drawn_attr == (int)(attr & 0xFF)) return;
  m.out += ansi_sgr(attr);
  m.drawn_attr = attr & 0xFF;
}

// DEL is a glyph too: sent as it is, the terminal would show nothing and its
// cursor would fall one column behind the model's.
static void put_glyph(ConsoleModel &m, unsigned char ch) {
  if (ch < 0x7F && ch >= 0x20) {
    m.out += (char)ch;
  } else if (m.utf8) {
    utf8_append(m.out, cp437_to_unicode(ch));
  } else {
    // A space keeps the terminal's cursor in step with the model, which moves one column for every
    // glyph.
    m.out += (ch < 0x20 || ch == 0x7F) ? ' ' : (char)ch;
  }
}

static void cursor_to(ConsoleModel &m, int x, int y) {
  char buf[32];
  // ANSI positions count from 1 with the row first: x = 4, y = 2 becomes ESC[3;5H.
  snprintf(buf, sizeof buf, "\x1b[%d;%dH", y + 1, x + 1);
  m.out += buf;
}

static void scroll_up_one(ConsoleModel &m) {
  // The two ranges overlap, hence memmove. With a height of 1 nothing is moved and the only row is
  // blanked.
  memmove(m.cells.data(), m.cells.data() + m.width,
          sizeof(ConsoleCell) * (size_t)m.width * (size_t)(m.height - 1));
  ConsoleCell blank;
  blank.attr = m.attr;
  for (int x = 0; x < m.width; ++x) model_cell(m, x, m.height - 1) = blank;
}

static void line_feed(ConsoleModel &m) {
  // A line feed also returns to column 0 and uses up a pending wrap, so a full line followed by
  // '\n' advances one row, not two.
  bool at_start = m.cx == 0 && !m.pending_wrap;
  m.cx = 0;
  m.pending_wrap = false;
  if (m.cy + 1 < m.height) {
    ++m.cy;
  } else {
    sync_attr(m, m.attr);  // the new line takes the current background
    scroll_up_one(m);
  }
  if (m.draw) m.out += at_start ? "\n" : "\r\n";
}

static void put_char(ConsoleModel &m, unsigned char ch) {
  // The wrap is put off until the next glyph. At width 80 the 80th character leaves cx at 79 with
  // pending_wrap set, and the 81st lands in column 0 of the next row. No bytes are sent for the
  // wrap; the terminal is left to do its own.
  if (m.pending_wrap) {
    m.pending_wrap = false;
    m.cx = 0;
    if (m.cy + 1 < m.height)
      ++m.cy;
    else
      scroll_up_one(m);
  }
  ConsoleCell &c = model_cell(m, m.cx, m.cy);
  c.ch = ch;
  c.attr = m.attr;
  if (m.draw) {
    sync_attr(m, m.attr);
    put_glyph(m, ch);
  }
  if (m.cx + 1 < m.width)
    ++m.cx;
  else
    m.pending_wrap = true;
}

static void control(ConsoleModel &m, unsigned char ch) {
  switch (ch) {
    case '\r':
      m.cx = 0;
      m.pending_wrap = false;
      if (m.draw) m.out += '\r';
      break;
    case '\n':
      line_feed(m);
      break;
    case '\b':
      if (m.pending_wrap)
        m.pending_wrap = false;
      else if (m.cx > 0)
        --m.cx;
      if (m.draw) m.out += '\b';
      break;
    case '\t': {
      // Stops are 8 columns apart: from column 3 the stop is 8 and five spaces are written over
      // the cells. The loop ends at the last column at the latest, so a tab never wraps.
      int stop = (m.cx / 8 + 1) * 8;
      while (m.cx < stop && m.cx + 1 < m.width && !m.pending_wrap) put_char(m, ' ');
      break;
    }
    case '\a':
      if (m.draw) m.out += '\a';
      break;
  }
}

void model_write(ConsoleModel &m, const char *bytes, size_t n) {
  // Without drawing, the bytes go out here in one piece, and the loop below only updates the grid.
  if (!m.draw) m.out.append(bytes, n);
  for (size_t i = 0; i < n; ++i) {
    unsigned char ch = (unsigned char)bytes[i];
    if (ch == '\r' || ch == '\n' || ch == '\b' || ch == '\t' || ch == '\a')
      control(m, ch);
    else if (ch == 0x1B)  // a program's own escape sequence goes to the terminal as it is
      m.out += m.draw ? "\x1b" : "";
    else
      put_char(m, ch);
  }
}

void model_set_attr(ConsoleModel &m, uint16_t attr) { m.attr = attr; }

bool model_goto(ConsoleModel &m, int x, int y) {
  if (x < 0 || y < 0 || x >= m.width || y >= m.height) return false;
  m.cx = x;
  m.cy = y;
  m.pending_wrap = false;
  if (m.draw) cursor_to(m, x, y);
  return true;
}

// m.attr is not changed, so text written later still uses the attribute set before the fill.
void model_fill(ConsoleModel &m, unsigned char ch, uint16_t attr) {
  ConsoleCell c;
  c.ch = ch;
  c.attr = attr;
  m.cells.assign(m.cells.size(), c);
  m.cx = m.cy = 0;
  m.pending_wrap = false;
  if (!m.draw) return;
  if (ch == ' ' || ch == 0) {  // a blank screen is one erase in the fill colour
    sync_attr(m, attr);
    m.out += "\x1b[H\x1b[2J";
  } else {
    model_redraw(m);
  }
  cursor_to(m, 0, 0);
}

void model_scroll(ConsoleModel &m, int left, int top, int right, int bottom, int dest_x,
                  int dest_y, ConsoleCell fill) {
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right >= m.width) right = m.width - 1;
  if (bottom >= m.height) bottom = m.height - 1;
  if (left > right || top > bottom) return;
  int w = right - left + 1, h = bottom - top + 1;
  // Source and destination may overlap, so the box is copied out first, then its old place is
  // filled, then the copy is laid on top. Moving "ABC" one column right with fill '.' gives
  // ".ABC".
  std::vector<ConsoleCell> box((size_t)w * (size_t)h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) box[(size_t)y * (size_t)w + (size_t)x] = model_cell(m, left + x, top + y);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) model_cell(m, x, y) = fill;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int tx = dest_x + x, ty = dest_y + y;
      if (tx >= 0 && ty >= 0 && tx < m.width && ty < m.height)
        model_cell(m, tx, ty) = box[(size_t)y * (size_t)w + (size_t)x];
    }
  if (m.draw) model_redraw(m);
}

void model_set_title(ConsoleModel &m, const char *title) {
  m.title = title ? title : "";
  if (!m.draw) return;
  m.out += "\x1b]0;";
  for (unsigned char ch : m.title) {
    if (ch < 0x20 || ch == 0x7F) continue;  // a control byte would end the sequence
    if (ch < 0x80 || !m.utf8)
      m.out += (char)ch;
    else
      utf8_append(m.out, cp437_to_unicode(ch));
  }
  // BEL closes the title sequence, so it must come last.
  m.out += '\a';
}

void model_show_cursor(ConsoleModel &m, bool visible) {
  m.cursor_visible = visible;
  if (m.draw) m.out += visible ? "\x1b[?25h" : "\x1b[?25l";
}

void model_redraw(ConsoleModel &m) {
  if (!m.draw) return;
  for (int y = 0; y < m.height; ++y) {
    // Each row is addressed anew, so the result does not depend on how the terminal wraps after
    // the last column.
    cursor_to(m, 0, y);
    for (int x = 0; x < m.width; ++x) {
      const ConsoleCell &c = model_cell(m, x, y);
      sync_attr(m, c.attr);
      put_glyph(m, c.ch ? c.ch : ' ');
    }
  }
  // Painting moved the terminal's cursor and colours; both go back to the model's values for the
  // output that follows.
  cursor_to(m, m.cx, m.cy);
  sync_attr(m, m.attr);
}
