#include "incw/line_input.h"

#include <string.h>

#include <string>

#include "incw/console.h"
#include "platform/keys.h"

int fgetstr(FILE *stream, char *buf, int len, int tab_width, int discard) {
  if (!stream || feof(stream)) return -1;
  if (!buf) return 0;
  buf[0] = '\0';
  int stored = 0, c = 0;
  while (stored < len) {
    c = fgetc(stream);
    if (c == '\n' || c == EOF) break;
    if (c == '\r') continue;
    if (c == '\t' && tab_width > 0) {
      for (int i = 0; i < tab_width && stored < len; ++i) buf[stored++] = ' ';
    } else {
      buf[stored++] = (char)c;
    }
  }
  // c stays an int: a byte 0xFF is data, only EOF ends the file.
  if (discard && c != '\n') {
    long dropped = 0;
    int d;
    while ((d = fgetc(stream)) != '\n' && d != EOF && !feof(stream)) {
      if (++dropped > 200000) {
        printf("FATAL: Loop guard in %s:fgetstr, line: %d\n", "incw/fgetstrw", 129);
        buf[stored] = '\0';
        return -1;
      }
    }
  }
  buf[stored] = '\0';
  if (stored > 0 && c == EOF) return 10;
  return c;
}

static void bell() { crt_putch(7); }

// One key in the editor: true when it ends the edit, with *code the result.
static bool edit_key(std::string &copy, int n, int mask, int mask_char, int *code) {
  int key = crt_getch();
  if (key == 0) {
    *code = crt_getch() == 68 ? 27 : 0;  // F10 leaves as Esc does; F1 and the rest end with 0
    return true;
  }
  if (key == 224) {
    crt_getch();  // arrows and the like are ignored
    return false;
  }
  if (key == 3 || key == 9 || key == 13 || key == 26 || key == 27) {
    *code = key;
    return true;
  }
  if (key == 8) {
    if (copy.empty()) {
      bell();
    } else {
      crt_putch(8);
      crt_putch(' ');
      crt_putch(8);
      copy.pop_back();
    }
  } else if (key >= 32) {
    if ((int)copy.size() < n) {
      copy += (char)key;
      crt_putch(mask ? mask_char : key);
    } else {
      bell();
    }
  }
  return false;
}

unsigned char console_read_line(char *buf, int max, int mask, int mask_char) {
  if (!buf) return 27;
  int n = max < 1 ? 1 : (max > 254 ? 255 : max);
  // A limit below 1 still edits one character, but buf has room for the
  // terminator alone: nothing more is written back into it.
  int room = max < 1 ? 0 : n;
  std::string copy(buf, strnlen(buf, (size_t)room));
  if (!copy.empty()) {
    printf("%s", copy.c_str());
    while (!copy.empty() && (copy.back() == ' ' || copy.back() == '\t')) {
      putc('\b', stdout);
      copy.pop_back();
    }
  }
  int code = 0;
  while (!edit_key(copy, n, mask, mask_char, &code)) {
  }
  if (code == 3 || code == 27) return (unsigned char)code;
  if (copy.empty()) {
    memset(buf, 0, (size_t)(room > 0 ? room : 1));
    return 10;
  }
  if ((int)copy.size() > room) copy.resize((size_t)room);
  memcpy(buf, copy.c_str(), copy.size() + 1);
  return (unsigned char)code;
}

ConsoleCursor::ConsoleCursor() : x(where_x()), y(where_y()), saved_x(0), saved_y(0) {}

void console_cursor_move(ConsoleCursor *c, int flags) {
  if (!c) return;
  if (flags & CURSOR_RESTORE) goto_xy(c->saved_x, c->saved_y);
  c->x = where_x();
  c->y = where_y();
  if (flags & CURSOR_RIGHT)
    ++c->x;
  else if (flags & CURSOR_LEFT) {
    if (c->x > 1) --c->x;
  } else if (flags & CURSOR_LINE_START)
    c->x = 1;
  else if (flags & CURSOR_LINE_END)
    c->x = console_width();
  if (flags & CURSOR_UP) {
    if (c->y > 1) --c->y;
  } else if (flags & CURSOR_DOWN)
    ++c->y;
  if (flags & (CURSOR_RIGHT | CURSOR_LEFT | CURSOR_LINE_START | CURSOR_LINE_END | CURSOR_UP | CURSOR_DOWN))
    goto_xy(c->x, c->y);
  if (flags & CURSOR_SAVE) {
    c->saved_x = c->x;
    c->saved_y = c->y;
  }
}
