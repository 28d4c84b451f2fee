// The console: opening, writing past stdio, colours, cursor, clearing,
// reading cells back, scrolling, sizes, window operations and key waits.
// Coordinates given by callers are 1-based; values below 1 mean the first.
// Colour attributes: bits 0-3 foreground, 4-7 background, 7 the normal one.
#pragma once

#include <stdint.h>

typedef void *console_handle;  // NULL: not opened
typedef void *console_window;  // NULL: no window (there never is one here)

struct text_info {
  unsigned char winleft, wintop, winright, winbottom;
  unsigned char attribute, normattr, currmode;
  unsigned char screenheight, screenwidth;
  unsigned char curx, cury;
};

extern short console_is_open;

console_handle console_open(int force);
int console_close();
void show_last_error(const char *msg, int as_box);
console_window get_console_window();
console_window find_console_window();
void reset_console_title();
// The window title: set, and read back into buf (cap bytes with the NUL).
int console_set_title(const char *title);
int console_get_title(char *buf, int cap);

bool SafeWriteFile(const char *text);
int console_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void clear_to_eol(int ch);

uint8_t colour_from_name(const char *name);
int bg_colour_from_name(const char *name);
int set_text_attr(int attr);
int get_text_attr();
int set_text_color(int fg);
int set_text_background(int bg);
int reset_text_attr();

void console_clear(int ch, int attr);
short console_width();
short console_height();
int get_text_info(text_info *r);
int where_x();
int where_y();
int goto_xy(int x, int y);
void cursor_hide();
void cursor_show();
char *console_read_text(int wrap);
unsigned short *console_read_attrs(int *count);
int console_write_attrs(const unsigned short *cells, int count);
int console_scroll(int x, int y, int w, int h, int n);
int console_set_buffer_size(int w, int h);
int console_resize_handle(console_handle out, int w, int h);
int console_resize(int w, int h);

int console_maximise();
int console_minimise();
int console_fullscreen();
int console_set_frame(int mode);
int console_restore_focus();
int console_restore();
void console_hide();
int console_is_visible();
void console_center();

int wait_key(const char *prompt, int newline);
int pause_key(const char *prompt);
