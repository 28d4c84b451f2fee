// Line input: a line reader for C streams, a one-line editor for the
// console keyboard, and a cursor record with relative moves.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Reads one line (at most len bytes; buf holds len + 1). -1: the stream was
// already at its end; 0: buf NULL; else the last code read, 10 for a line.
int fgetstr(FILE *stream, char *buf, int len, int tab_width, int discard);

// Edits the text in buf at the cursor (max characters, 1..255; buf holds
// max + 1 bytes). Returns the code of the key that ended the edit.
unsigned char console_read_line(char *buf, int max, int mask, int mask_char);

enum {
  CURSOR_SAVE = 0x1,
  CURSOR_RESTORE = 0x2,
  CURSOR_RIGHT = 0x4,
  CURSOR_LEFT = 0x8,
  CURSOR_UP = 0x10,
  CURSOR_DOWN = 0x20,
  CURSOR_LINE_START = 0x100,
  CURSOR_LINE_END = 0x200,
};

struct ConsoleCursor {
  int32_t x, y;              // current column and row, 1-based
  int32_t saved_x, saved_y;  // 0 until something is saved
  ConsoleCursor();
};

void console_cursor_move(ConsoleCursor *c, int flags);
