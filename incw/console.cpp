/*
 * Applies console changes to one shared ConsoleModel: begin() first takes in what has been
 * printed, a model call makes the change, and finish() sends it to the terminal. Text goes another
 * way, from console_printf through SafeWriteFile to the platform in pieces, with the console
 * opened on demand when no handle is held. console_is_open and output_handle are set together on
 * opening, but closing clears only the first.
 */
#include "incw/console.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/heapstr.h"
#include "incw/textedit.h"
#include "platform/console_io.h"
#include "platform/keys.h"
#include "platform/fs.h"

short console_is_open = 0;
static console_handle output_handle = nullptr;
static int saved_cursor_size = 20;

// Every change starts after what the program has printed and ends with the
// terminal brought up to date.
static ConsoleModel &begin() {
  console_sync();
  return console_state();
}

static void finish() { console_emit(); }

console_handle console_open(int force) {
  if (console_is_open && !force) return output_handle;
  if (!console_attach()) {
    console_is_open = 0;
    output_handle = nullptr;
    return nullptr;
  }
  console_is_open = 1;
  // The handle is just the model's address; callers here test it for NULL and do not look inside.
  output_handle = &console_state();
  return output_handle;
}

// output_handle stays set, so SafeWriteFile goes on writing after a close without reopening, while
// get_text_info attaches again.
int console_close() {
  console_is_open = 0;
  return 1;
}

void show_last_error(const char *msg, int as_box) {
  // Read before anything else, since the library calls below may change errno.
  int code = errno;
  std::string text = strerror(code);
  if (as_box) {
    // No message box here: caption and body go where a person still sees them.
    char body[257];
    snprintf(body, sizeof body, "%s: (GetLastError: %lu)", msg ? msg : "", (unsigned long)code);
    fprintf(stderr, "%s: %s\n", text.c_str(), body);
    return;
  }
  char trimmed[256];
  strcpy_max(trimmed, text.c_str(), 255);
  rtrim_set(trimmed, "\n.");
  printf("GetLastError(%d) [%s]\n", code, trimmed);
}

console_window get_console_window() { return nullptr; }
console_window find_console_window() { return nullptr; }

void reset_console_title() { console_set_title("Zemlo"); }

int console_set_title(const char *title) {
  model_set_title(begin(), title);
  finish();
  return 1;
}

int console_get_title(char *buf, int cap) {
  if (!buf || cap <= 0) return 0;
  strcpy_max(buf, console_state().title.c_str(), cap - 1);
  return (int)strlen(buf);
}

static const size_t write_piece = 52224;

bool SafeWriteFile(const char *text) {
  if (!output_handle && !console_open(0)) {
    show_last_error("Failed to open the console", 1);
    return false;
  }
  if (!text) return false;
  size_t len = strlen(text);
  // 60000 bytes go out as 52224 and 7776. When a piece fails, those before it have already been
  // written.
  for (size_t at = 0; at < len; at += write_piece) {
    size_t n = len - at < write_piece ? len - at : write_piece;
    if (!console_write_bytes(text + at, n)) {
      show_last_error("SafeWriteFile: Console not open", 1);
      return false;
    }
  }
  return true;
}

int console_printf(const char *fmt, ...) {
  if (!output_handle && !console_open(0)) {
    show_last_error("Failed to open the console", 1);
    return 0;
  }
  if (!fmt) return 0;
  static char buf[10204 + 1];
  memset(buf, 0, sizeof buf);
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  SafeWriteFile(buf);
  // Longer output is cut to 10204 characters and still written, and -1 reports the cut. Otherwise
  // the result is the formatted length, whether or not the write succeeded.
  return n > 10204 ? -1 : n;
}

void clear_to_eol(int ch) {
  text_info ti;
  if (!get_text_info(&ti)) return;
  // curx counts from 1, so this is one less than the cells from the cursor to the edge: at column
  // 11 of 80, 69 characters fill columns 11 to 79.
  int count = ti.screenwidth ? ti.screenwidth - ti.curx : 79 - ti.curx;
  for (int i = 0; i < count; ++i) putc(ch ? ch : ' ', stdout);
}

int set_text_attr(int attr) {
  model_set_attr(begin(), (uint16_t)attr);
  finish();
  return 1;
}

int get_text_attr() { return console_state().attr; }

int set_text_color(int fg) { return set_text_attr(fg | (get_text_attr() & 0xF0)); }

// bg comes already shifted to bits 4-7: 192 over attribute 7 gives 199.
int set_text_background(int bg) { return set_text_attr((bg & 0xFF) | (get_text_attr() & 0x0F)); }

int reset_text_attr() { return set_text_attr(7); }

void console_clear(int ch, int attr) {
  if (attr >= 0) set_text_attr(attr);
  ConsoleModel &m = begin();
  model_fill(m, (unsigned char)ch, m.attr);
  finish();
  // Goes back to attribute 7, not to the one in force before the call; a negative attr leaves the
  // attribute alone.
  if (attr >= 0) reset_text_attr();
}

short console_width() {
  if (!output_handle) console_open(0);
  return (short)console_state().width;
}

short console_height() {
  if (!output_handle) console_open(0);
  return (short)console_state().height;
}

int get_text_info(text_info *r) {
  if (!r) return 0;
  if (!console_is_open) console_open(0);
  ConsoleModel &m = begin();
  r->winleft = r->wintop = 0;
  r->winright = (unsigned char)(m.width - 1);
  r->winbottom = (unsigned char)(m.height - 1);
  r->attribute = (unsigned char)m.attr;
  r->normattr = 0;
  r->currmode = 0xFF;
  r->screenheight = (unsigned char)m.height;
  r->screenwidth = (unsigned char)m.width;
  r->curx = (unsigned char)(m.cx + 1);
  r->cury = (unsigned char)(m.cy + 1);
  return 1;
}

int where_x() { return begin().cx + 1; }
int where_y() { return begin().cy + 1; }

int goto_xy(int x, int y) {
  bool ok = model_goto(begin(), x > 1 ? x - 1 : 0, y > 1 ? y - 1 : 0);
  finish();
  return ok ? 1 : 0;
}

void cursor_hide() {
  ConsoleModel &m = begin();
  // Hiding an already hidden cursor must not overwrite the size that cursor_show restores.
  if (m.cursor_visible) saved_cursor_size = m.cursor_size;
  model_show_cursor(m, false);
  finish();
}

void cursor_show() {
  ConsoleModel &m = begin();
  m.cursor_size = saved_cursor_size ? saved_cursor_size : 50;
  model_show_cursor(m, true);
  finish();
}
