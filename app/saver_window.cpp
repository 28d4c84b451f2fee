/*
 * Decides from the command line and the environment which X11 window, if any, the simulation
 * should draw into, and prepares the process for it. host_prepare_display leads: it rules out
 * off-screen runs, lets host_is_start_request and host_window_asked read the arguments, and passes
 * the answer to use_host_window, which looks the window up and publishes its id in
 * ZEMLO_WIN_HOST_WINDOW. As an environment variable, that has to be set before the script runs.
 */
#include "app/saver_window.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "incw/heapstr.h"
#include "incw/strarray.h"
#include "platform/display.h"
#include "platform/environment.h"
#include "platform/terminal.h"
#include "platform/x11_window.h"

namespace {

// The size the whole picture is drawn for; a smaller window is a preview pane.
const int kFullWidth = 1280, kFullHeight = 720;

__attribute__((format(printf, 1, 2))) int refuse(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprintf(format, ap);
  va_end(ap);
  fflush(stdout);
  return 1;
}

bool is_configure_request(const char *word) {
  // "/config" is not taken for "/c:...": its third character is 'o', not ':'.
  return equal_nocase(word, "/c") || (word[0] == '/' && (word[1] == 'c' || word[1] == 'C') && word[2] == ':');
}

// Finds the window and points the plug-in at it: 0, or 1 after the message
// that says why not.
int use_host_window(HostWindowAsk ask, const char *id_text, char ***args, int *count) {
  uintptr_t id = 0;
  if (ask == HOST_WINDOW_NO_ID) return refuse("-window-id needs the id of a window\n");
  if (ask == HOST_WINDOW_ID && !x11_parse_window_id(id_text, &id))
    return refuse("'%s' is no window id: give it in decimal or as 0x hexadecimal\n", id_text);
  const char *display = env_get("DISPLAY");
  int width = 0, height = 0;
  // For HOST_WINDOW_ROOT the id goes in as 0. The environment and the termination handling are
  // changed only once a window was found, so a refusal leaves both as they were.
  switch (x11_find_window(&id, &width, &height)) {
    case X11_NO_DISPLAY: return refuse("No display '%s' to draw on\n", display ? display : "");
    case X11_WINDOW_MISSING:
      return refuse("There is no window %s on the display '%s'\n", id_text, display ? display : "");
    case X11_WINDOW_FOUND: break;
  }
  term_end_quietly_on_termination();
  char decimal[24];
  snprintf(decimal, sizeof decimal, "%lu", (unsigned long)id);
  env_set("ZEMLO_WIN_HOST_WINDOW", decimal);
  // One short side is enough: 1280 x 719 gets the preview request, 1280 x 720 does not.
  if (width < kFullWidth || height < kFullHeight) {
    const char *preview[2] = {"/p", decimal};
    *count = argv_append(args, *count, preview, 2, 0);
  }
  return 0;
}

}  // namespace

bool host_is_start_request(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    if (equal_nocase(argv[i], "/p") && i + 1 < argc) return false;
    if (is_configure_request(argv[i])) return false;
  }
  return true;
}

HostWindowAsk host_window_asked(int argc, char **argv, const char *env_window, const char **id_text) {
  bool root = false;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "-window-id") == 0) {
      if (i + 1 >= argc) return HOST_WINDOW_NO_ID;
      *id_text = argv[i + 1];
      return HOST_WINDOW_ID;
    }
    // Only noted, because a later -window-id or the host's window goes first: "-root -window-id
    // 0x2a" gives HOST_WINDOW_ID with "0x2a".
    if (strcmp(argv[i], "-root") == 0) root = true;
  }
  // The host's own window stands in for the root window it covers.
  if (env_window && *env_window) {
    *id_text = env_window;
    return HOST_WINDOW_ID;
  }
  return root ? HOST_WINDOW_ROOT : HOST_WINDOW_NONE;
}

int host_prepare_display(int argc, char **argv, char ***script_args, int *count) {
  int width, height;
  // Off-screen there is no window system, so no window of a host either.
  if (display_headless_size(&width, &height)) return 0;
  const char *id_text = "";
  HostWindowAsk ask = HOST_WINDOW_NONE;
  if (host_is_start_request(argc, argv))
    ask = host_window_asked(argc, argv, env_get("XSCREENSAVER_WINDOW"), &id_text);
  if (ask != HOST_WINDOW_NONE) return use_host_window(ask, id_text, script_args, count);
  // A missing display is no refusal: the hint is printed and the run goes on.
  if (!display_available()) {
    printf("No display found: ZEMLO_WIN_HEADLESS=WxH (such as 1280x720) runs the simulation off-screen\r\n");
    fflush(stdout);
  }
  return 0;
}
