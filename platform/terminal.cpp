/*
 * Switches standard input between line mode and raw key mode, and puts the terminal back at exit,
 * on fatal signals and around a stop. The first entry into raw mode saves the original settings,
 * which every later restore uses, and replaces stdin with a stream that leaves raw mode before it
 * reads. The signal handlers and the ordinary functions share raw_on, the saved mode and the exit
 * sequence. A cursor query enters raw mode by itself if needed and leaves it again.
 */
#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>

static struct termios saved_mode;
// 0 is line mode, 1 is raw mode, and 2 is line mode during a stop, with raw mode due again on
// SIGCONT.
static volatile sig_atomic_t raw_on = 0;
static volatile sig_atomic_t resized = 0;
static bool handlers_installed = false;
static char exit_seq[64];
static volatile sig_atomic_t exit_seq_len = 0;

bool term_stdout_is_tty() { return isatty(STDOUT_FILENO) == 1; }
bool term_stdin_is_tty() { return isatty(STDIN_FILENO) == 1; }
bool term_stdout_open() { return fcntl(STDOUT_FILENO, F_GETFD) != -1; }

bool term_size(int *width, int *height) {
  struct winsize ws;
  if (!term_stdout_is_tty() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  if (ws.ws_col == 0 || ws.ws_row == 0) return false;
  *width = ws.ws_col;
  *height = ws.ws_row;
  return true;
}

bool term_size_changed() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool term_is_utf8() {
  const char *names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char *n : names) {
    const char *v = getenv(n);
    // The first variable that is set and not empty decides alone: LC_ALL=C gives false even when
    // LANG is en_US.UTF-8.
    if (v && *v) return strcasestr(v, "utf-8") || strcasestr(v, "utf8");
  }
  return true;  // terminals of today speak UTF-8 unless told otherwise
}

static bool write_all(int fd, const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the bytes, so the rest goes out in the next round.
    p += w;
    n -= (size_t)w;
  }
  return true;
}

bool term_write(const char *bytes, size_t n) { return write_all(STDOUT_FILENO, bytes, n); }

// Everything here is async-signal-safe: it runs from the signal handlers too.
static void restore_terminal() {
  if (raw_on) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    raw_on = 0;
  }
  if (exit_seq_len > 0) write_all(STDOUT_FILENO, exit_seq, (size_t)exit_seq_len);
}

static void on_fatal_signal(int sig) {
  restore_terminal();
  // With the default action back in place, raising the signal again ends the process by that
  // signal, so its parent sees the true cause.
  signal(sig, SIG_DFL);
  raise(sig);
}

static void on_stop_signal(int) {
  // Must be read before restore_terminal(), which sets raw_on to 0.
  bool was_raw = raw_on;
  restore_terminal();
  raw_on = was_raw ? 2 : 0;  // 2: to be entered again on continuing
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
}

static void on_continue(int) {
  // The stop handler left the default action in place, so it is installed again for the next stop.
  signal(SIGTSTP, on_stop_signal);
  if (raw_on == 2) {
    struct termios raw = saved_mode;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_iflag &= ~(tcflag_t)(ICRNL | INLCR);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    raw_on = 1;
  }
}

static void on_resize(int) { resized = 1; }

static void on_termination(int) {
  restore_terminal();
  _exit(0);
}

static void install_handlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  atexit(restore_terminal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old;
    sigaction(sig, nullptr, &old);
    // A signal that is ignored or already has a handler keeps that setting.
    if (old.sa_handler == SIG_DFL) signal(sig, on_fatal_signal);
  }
  signal(SIGTSTP, on_stop_signal);
  signal(SIGCONT, on_continue);
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_resize;
  // Lets an interrupted read or write carry on after a resize instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
}

void term_end_quietly_on_termination() {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_termination;
  sigemptyset(&sa.sa_mask);
  // Each of the two signals is held back while the other is handled, so the restore is not entered
  // twice.
  for (int sig : {SIGTERM, SIGINT}) sigaddset(&sa.sa_mask, sig);
  for (int sig : {SIGTERM, SIGINT}) sigaction(sig, &sa, nullptr);
}

void term_set_exit_sequence(const char *seq) {
  install_handlers();
  size_t n = seq ? strlen(seq) : 0;
  if (n >= sizeof exit_seq) n = sizeof exit_seq - 1;
  // The length drops to 0 before the bytes change and is set after them, since a signal handler
  // reads both.
  exit_seq_len = 0;
  memcpy(exit_seq, seq ? seq : "", n);
  exit_seq_len = (sig_atomic_t)n;
}

// Standard input read through stdio: the terminal goes back to line mode so
// that the user sees what is typed and Enter ends the line.
static ssize_t cooked_read(void *, char *buf, size_t n) {
  term_raw_leave();
  ssize_t r;
  do r = read(STDIN_FILENO, buf, n);
  while (r < 0 && errno == EINTR);
  return r;
}

static void wrap_stdin() {
  static bool wrapped = false;
  if (wrapped) return;
  wrapped = true;
  cookie_io_functions_t io;
  memset(&io, 0, sizeof io);
  io.read = cooked_read;
  if (FILE *f = fopencookie(nullptr, "r", io)) {
    setvbuf(f, nullptr, _IOLBF, 4096);
    stdin = f;
  }
}

void term_raw_enter() {
  // State 2 passes this test, so raw mode can also be entered while a return to it is pending.
  if (raw_on == 1 || !term_stdin_is_tty()) return;
  install_handlers();
  static bool saved = false;
  // The mode is saved once only; saving again later could take a changed mode for the original.
  if (!saved) {
    if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
    saved = true;
    wrap_stdin();
  }
  struct termios raw = saved_mode;
  raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
  raw.c_iflag &= ~(tcflag_t)(ICRNL | INLCR);
  // A read returns as soon as one byte is there, with no timer; waiting is left to poll.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) raw_on = 1;
}

void term_raw_leave() {
  if (raw_on != 1) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
  raw_on = 0;
}

int term_read_byte(int timeout_ms) {
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  int r;
  do r = poll(&p, 1, timeout_ms);
  while (r < 0 && errno == EINTR);
  if (r == 0) return -1;
  // A hang-up is not tested here: the read below then returns 0 at the end of input, which also
  // gives -2.
  if (r < 0 || (p.revents & (POLLERR | POLLNVAL))) return -2;
  unsigned char b;
  ssize_t n;
  do n = read(STDIN_FILENO, &b, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? b : -2;
}

bool term_query_cursor(int *x, int *y, std::string *stray, int timeout_ms) {
  if (!term_stdin_is_tty() || !term_stdout_is_tty()) return false;
  bool was_raw = raw_on == 1;
  term_raw_enter();
  bool ok = false;
  if (raw_on == 1 && term_write("\x1b[6n", 4)) {
    std::string got;
    int b;
    // The time-out applies to each byte, so a steady flow of keys can make the whole query last
    // longer.
    while ((b = term_read_byte(timeout_ms)) >= 0) {
      got += (char)b;
      // The last escape start is taken, so keys before the answer stay in got. "a" followed by
      // ESC[5;10R gives x = 9, y = 4 and leaves "a" as stray.
      size_t esc = got.rfind("\x1b[");
      int row, col;
      char end;
      if (b == 'R' && esc != std::string::npos &&
          sscanf(got.c_str() + esc, "\x1b[%d;%d%c", &row, &col, &end) == 3 && end == 'R') {
        *x = col - 1;
        *y = row - 1;
        got.erase(esc);
        ok = true;
        break;
      }
    }
    if (stray) *stray = got;
  }
  if (!was_raw) term_raw_leave();
  return ok;
}
