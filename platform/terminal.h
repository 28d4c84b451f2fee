// The controlling terminal: whether standard input and output are one, its
// size, raw key mode (restored on every way out, signals included) and the
// plain byte channel to it.
#pragma once

#include <stddef.h>

#include <string>

bool term_stdout_is_tty();
bool term_stdin_is_tty();
// Terminal size in cells; false when standard output is no terminal.
bool term_size(int *width, int *height);
// True once since the last call when the terminal changed its size.
bool term_size_changed();
// True when the terminal's character set is UTF-8 (from the locale variables).
bool term_is_utf8();

// Writes every byte to standard output's descriptor; false when that fails.
bool term_write(const char *bytes, size_t n);
// Whether standard output's descriptor is open at all.
bool term_stdout_open();

// Raw key mode on standard input: no echo, no line editing, Enter as 13.
// Signals stay on, so Ctrl-C still ends the program. Reading standard input
// through stdio returns the terminal to line mode for that read.
void term_raw_enter();
void term_raw_leave();

// One byte from the terminal: the byte, -1 when none came within timeout_ms
// (negative: wait for ever), -2 at end of input or on error.
int term_read_byte(int timeout_ms);

// Asks the terminal where its cursor is (0-based). Bytes that arrive during
// the question and are not its answer (keys typed meanwhile) go to `stray`.
// False when standard input and output are not both the terminal or it does
// not answer within timeout_ms.
bool term_query_cursor(int *x, int *y, std::string *stray, int timeout_ms);

// Bytes written to the terminal when the process ends or is ended by a
// signal (colours and cursor back to normal). At most 63 bytes.
void term_set_exit_sequence(const char *seq);

// From now on SIGTERM and SIGINT end the process at once with status 0: the
// terminal is restored and nothing else runs, so no window is drawn into or
// released any more (a screensaver host ends its saver so).
void term_end_quietly_on_termination();
