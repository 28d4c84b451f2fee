#include "platform/keys.h"

#include <stdint.h>

#include <deque>
#include <mutex>
#include <string>

#include "platform/console_io.h"
#include "platform/cp437.h"
#include "platform/terminal.h"

static std::mutex queue_lock;
static std::deque<unsigned char> &queue() {
  static std::deque<unsigned char> q;
  return q;
}
static bool input_ended = false;
// Bytes the terminal sent while the program read something else (keys typed
// during the cursor-position question): decoded before new input.
static std::string &held_bytes() {
  static std::string b;
  return b;
}

extern "C" void console_key_push(int code) {
  std::lock_guard<std::mutex> hold(queue_lock);
  if (queue().size() < 4096) queue().push_back((unsigned char)code);
}

static void push_pair(int first, int second) {
  console_key_push(first);
  console_key_push(second);
}

bool key_terminal_live() { return !input_ended && term_stdin_is_tty(); }

void console_keys_typed(const std::string &bytes) {
  std::lock_guard<std::mutex> hold(queue_lock);
  if (held_bytes().size() < 4096) held_bytes() += bytes;
}

static bool held_waiting() {
  std::lock_guard<std::mutex> hold(queue_lock);
  return !held_bytes().empty();
}

// The next byte from the terminal, those held back first.
static int next_byte(int timeout_ms) {
  {
    std::lock_guard<std::mutex> hold(queue_lock);
    if (!held_bytes().empty()) {
      unsigned char b = (unsigned char)held_bytes()[0];
      held_bytes().erase(0, 1);
      return b;
    }
  }
  return term_read_byte(timeout_ms);
}

// Bytes that belong to one sequence arrive together; a pause this long means
// a lone Esc.
static const int sequence_gap_ms = 40;

static int extended_for_final(int final_byte) {
  switch (final_byte) {
    case 'A': return 72;
    case 'B': return 80;
    case 'C': return 77;
    case 'D': return 75;
    case 'H': return 71;
    case 'F': return 79;
    default: return -1;
  }
}

static void push_tilde_key(int n) {
  switch (n) {
    case 1: case 7: push_pair(224, 71); return;
    case 2: push_pair(224, 82); return;
    case 3: push_pair(224, 83); return;
    case 4: case 8: push_pair(224, 79); return;
    case 5: push_pair(224, 73); return;
    case 6: push_pair(224, 81); return;
    case 11: case 12: case 13: case 14: case 15: push_pair(0, 59 + (n - 11)); return;
    case 17: case 18: case 19: case 20: case 21: push_pair(0, 64 + (n - 17)); return;
    case 23: push_pair(224, 133); return;
    case 24: push_pair(224, 134); return;
    default: return;  // a key the console has no code for
  }
}

// After ESC: "[" or "O" and a sequence, or nothing (a lone Esc).
static void decode_escape() {
  int b = next_byte(sequence_gap_ms);
  if (b < 0) {
    console_key_push(27);
    return;
  }
  if (b != '[' && b != 'O') {
    console_key_push(27);  // Alt and a key: Esc, then the key
    console_key_push(b);
    return;
  }
  int number = 0, c;
  bool first_number = true;
  while ((c = next_byte(sequence_gap_ms)) >= 0 && c >= 0x20 && c < 0x40) {
    if (c == ';') first_number = false;  // modifiers after ";" are not told apart
    else if (first_number && c >= '0' && c <= '9' && number < 1000) number = number * 10 + (c - '0');
  }
  if (c < 0) return;
  if (c == '~') return push_tilde_key(number);
  if (b == 'O' && c >= 'P' && c <= 'S') return push_pair(0, 59 + (c - 'P'));
  int code = extended_for_final(c);
  if (code >= 0) push_pair(224, code);
}

// A UTF-8 character typed on the terminal becomes its code-page byte.
static void decode_utf8(int lead) {
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  uint32_t cp = (uint32_t)lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    int b = next_byte(sequence_gap_ms);
    if (b < 0 || (b & 0xC0) != 0x80) {
      console_key_push('?');
      return;
    }
    cp = (cp << 6) | (uint32_t)(b & 0x3F);
  }
  int byte = cp437_from_unicode(cp);
  console_key_push(byte < 0 ? '?' : byte);
}

// Reads what the terminal has (waiting up to timeout_ms for the first byte)
// and queues the codes.
static void read_terminal(int timeout_ms) {
  bool held = held_waiting();
  if (!held && !key_terminal_live()) return;
  console_sync();  // a prompt printed before the wait must be on the screen
  term_raw_enter();
  int b = held ? next_byte(0) : term_read_byte(timeout_ms);
  if (b == -2) input_ended = true;
  if (b < 0) return;
  if (b == 0x1B)
    decode_escape();
  else if (b == 0x7F)
    console_key_push(8);  // the terminal's Backspace
  else if (b >= 0xC0 && term_is_utf8())
    decode_utf8(b);
  else
    console_key_push(b);
}

static bool pop(int *code) {
  std::lock_guard<std::mutex> hold(queue_lock);
  if (queue().empty()) return false;
  *code = queue().front();
  queue().pop_front();
  return true;
}

static bool queued() {
  std::lock_guard<std::mutex> hold(queue_lock);
  return !queue().empty();
}

int crt_kbhit() {
  if (queued()) return 1;
  read_terminal(0);
  return queued() ? 1 : 0;
}

int crt_getch() {
  int code;
  while (!pop(&code)) {
    if (!key_terminal_live() && !held_waiting()) return 27;
    read_terminal(50);  // short waits, so that a key pushed meanwhile is seen
  }
  return code;
}

int crt_putch(int c) {
  char b = (char)c;
  console_write_bytes(&b, 1);
  return c & 0xFF;
}
