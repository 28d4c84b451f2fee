// Single keys as the console delivers them: a byte code, or 0 or 224 followed
// by a second code for a function or cursor key. Keys come from a queue that
// any part of the program may fill (console_key_push) and from the terminal.
// Without a terminal, or after its input has ended, no key is pending and a
// wait for a key gives Esc (27), so that no batch run waits for ever.
#pragma once

#include <string>

extern "C" void console_key_push(int code);
// Raw bytes from the terminal that were read while waiting for something
// else; they are decoded as keys (escape sequences included) before new input.
void console_keys_typed(const std::string &bytes);

int crt_kbhit();    // 1 when a key is waiting
int crt_getch();    // the next code, waiting for it on a terminal
int crt_putch(int c);  // writes one byte to the console; returns it
// True while a key can still arrive without being pushed (a live terminal).
bool key_terminal_live();
