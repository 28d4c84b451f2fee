// Drives the console the way the system's commands do, for the terminal
// tests: `probe draw`, `probe where` (the cursor position), `probe size`
// (the console's size after each key), `probe keys`
// (prints each key code until "q"), `probe line` (a key, then a line through
// stdio), `probe wait` (one wait for a key),
// `probe pager LINES` (pages numbered lines), `probe plugin LIB` (keys pushed
// by a loaded library).
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "incw/console.h"
#include "incw/pager.h"
#include "platform/keys.h"

static int draw() {
  console_open(0);
  console_set_title("Probe Title");
  console_clear(' ', -1);
  set_text_attr(0x1E);
  printf("Hi");
  reset_text_attr();
  goto_xy(5, 3);
  printf("X\xC9\xCD\xBB\r\n");
  cursor_hide();
  cursor_show();
  printf("at %d,%d\r\n", where_x(), where_y());
  return 0;
}

static int where() {
  console_open(0);
  printf("at %d,%d\r\n", where_x(), where_y());
  return 0;
}

// The console's size, again after each key until "q".
static int size() {
  console_open(0);
  for (int c = 0; c != 'q' && c != 27; c = crt_getch()) {
    printf("size %dx%d\r\n", console_width(), console_height());
    fflush(stdout);
  }
  return 0;
}

// A key, then a line read through stdio: the line needs the terminal's line mode.
static int key_then_line() {
  console_open(0);
  printf("key?\r\n");
  int c = crt_getch();
  printf("<%d> line?\r\n", c);
  fflush(stdout);
  char line[64] = "";
  if (!fgets(line, sizeof line, stdin)) return 3;
  line[strcspn(line, "\r\n")] = '\0';
  printf("line [%s]\r\n", line);
  return 0;
}

static int keys() {
  console_open(0);
  printf("ready\r\n");
  fflush(stdout);
  for (;;) {
    int c = crt_getch();
    printf("<%d>", c);
    fflush(stdout);
    if (c == 'q' || (c == 27 && !key_terminal_live())) break;
  }
  printf("\r\n");
  return 0;
}

// Loads a library that pushes keys through the exported queue, then reads them.
static int plugin(const char *path) {
  void *lib = dlopen(path, RTLD_NOW);
  if (!lib) return 3;
  typedef int (*fn)();
  fn push = (fn)dlsym(lib, "push_test_keys");
  if (!push || !push()) return 4;
  for (int c = 0; c != 'q' && c != 27;) {
    c = crt_getch();
    printf("<%d>", c);
  }
  printf("\r\n");
  dlclose(lib);
  return 0;
}

static int wait_once() {
  console_open(0);
  int c = pause_key("Press a key");
  printf("got %d\r\n", c);
  return 0;
}

static int pager(int n) {
  console_open(0);
  std::vector<std::string> text;
  for (int i = 0; i < n; ++i) text.push_back("line " + std::to_string(i + 1));
  std::vector<char *> lines;
  for (std::string &s : text) lines.push_back(&s[0]);
  int r = page_lines(lines.data(), n, 0x1F, 0, 1, 0, nullptr, 0);
  printf("pager %d\r\n", r);
  return 0;
}

int main(int argc, char **argv) {
  if (argc < 2) return 2;
  std::string what = argv[1];
  if (what == "draw") return draw();
  if (what == "keys") return keys();
  if (what == "where") return where();
  if (what == "size") return size();
  if (what == "line") return key_then_line();
  if (what == "plugin" && argc > 2) return plugin(argv[2]);
  if (what == "wait") return wait_once();
  if (what == "pager" && argc > 2) return pager(atoi(argv[2]));
  return 2;
}
