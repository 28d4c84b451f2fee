// Window operations and the waits for a key. There is no console window here:
// each operation notes its effect in the console model and reports what a
// console without a window reports.
#include <stdio.h>

#include "incw/console.h"
#include "platform/console_io.h"
#include "platform/fs.h"
#include "platform/keys.h"

static int shown(bool visible) {
  console_open(0);
  console_state().window_visible = visible;
  return get_console_window() ? 1 : 0;
}

int console_maximise() { return shown(true); }
int console_minimise() { return shown(true); }
int console_fullscreen() { return shown(true); }
int console_restore_focus() { return shown(true); }
int console_restore() { return shown(true); }
int console_set_frame(int) { return get_console_window() ? 1 : 0; }

void console_hide() { console_state().window_visible = false; }

int console_is_visible() { return get_console_window() ? 1 : 0; }

void console_center() {}

int wait_key(const char *prompt, int newline) {
  while (crt_kbhit()) crt_getch();
  if (prompt && *prompt) {
    if (console_is_open)
      console_printf("%s", prompt);
    else
      printf("%s", prompt);
  }
  while (!crt_kbhit() && key_terminal_live()) os_sleep_ms(50);
  if (newline) {
    if (console_is_open)
      console_printf("\r\n");
    else
      printf("\n");
  }
  return crt_getch();
}

int pause_key(const char *prompt) { return wait_key(prompt, 1); }
