/*
 * Puts one ConsoleModel between stdio and the terminal. console_attach swaps stdout for a stream
 * whose writes pass through model_write and then console_emit, which hands the pending bytes to
 * term_write. The model is built on first use, and console_state fits it to a changed terminal
 * size before giving it out.
 */
#include "platform/console_io.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/keys.h"
#include "platform/terminal.h"

// The model starts where the terminal's cursor stands, so that positions read
// back before the first clear match the screen.
static void start_at_terminal_cursor(ConsoleModel &m) {
  int x, y;
  std::string stray;
  bool answered = term_query_cursor(&x, &y, &stray, 150);
  // Passed on whether or not the query was answered, so input that arrived meanwhile is not
  // dropped.
  console_keys_typed(stray);
  if (answered && x >= 0 && y >= 0 && x < m.width && y < m.height) {
    m.cx = x;
    m.cy = y;
  }
}

static ConsoleModel &model() {
  static ConsoleModel m;
  static bool ready = false;
  if (!ready) {
    ready = true;
    int w = 80, h = 24;
    m.draw = term_size(&w, &h);
    m.utf8 = term_is_utf8();
    model_init(m, w, h);
    if (m.draw) start_at_terminal_cursor(m);
  }
  return m;
}

ConsoleModel &console_state() {
  ConsoleModel &m = model();
  int w, h;
  if (m.draw && term_size_changed() && term_size(&w, &h) && (w != m.width || h != m.height))
    model_resize(m, w, h);
  return m;
}

bool console_emit() {
  ConsoleModel &m = model();
  if (m.out.empty()) return true;
  bool ok = term_write(m.out.data(), m.out.size());
  // Cleared even after a failed write, so the same bytes are not sent again with the next output.
  m.out.clear();
  return ok;
}

static ssize_t stdout_through_model(void *, const char *buf, size_t n) {
  model_write(console_state(), buf, n);
  return console_emit() ? (ssize_t)n : -1;
}

static void flush_at_exit() { fflush(stdout); }

bool console_attach() {
  static bool attached = false;
  if (attached) return true;
  if (!term_stdout_open()) return false;
  ConsoleModel &m = console_state();
  if (m.draw) term_set_exit_sequence("\x1b[0m\x1b[?25h");
  cookie_io_functions_t io;
  memset(&io, 0, sizeof io);
  io.write = stdout_through_model;
  FILE *f = fopencookie(nullptr, "w", io);
  if (!f) return false;
  // Text buffered in the old stream must leave before stdout points to the new one, or it would
  // come out late.
  fflush(stdout);
  setvbuf(f, nullptr, m.draw ? _IOLBF : _IOFBF, 8192);
  stdout = f;
  atexit(flush_at_exit);  // runs before the terminal's own restore
  attached = true;
  return true;
}

void console_sync() {
  console_attach();
  fflush(stdout);
}

bool console_write_bytes(const char *bytes, size_t n) {
  // Text still in stdio's buffer goes first, which keeps the program's output in order.
  console_sync();
  model_write(console_state(), bytes, n);
  return console_emit();
}
