/*
 * Gathers what the host needs before a script runs: it checks the command line, finds the folders,
 * reads the INI file into one HostConfig and turns that into a report or an argument list.
 * host_find_folders has to run before host_read_ini, which reads from the path it settled, and
 * both come before host_print_report and host_script_arguments, which take the struct as const. An
 * empty path field means "not configured" and is no error. Bad arguments and the help request end
 * the process here.
 */
#include "app/host_config.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "incw/console.h"
#include "incw/exe_folder.h"
#include "incw/fileio.h"
#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/ini_reader.h"
#include "incw/pager.h"
#include "incw/paths.h"
#include "incw/shellfolder.h"
#include "incw/strarray.h"
#include "incw/sysstring.h"
#include "platform/terminal.h"

// The first pass records the switches wherever they stand; the second validates and ends the
// process at the first argument that calls for it, so a word with a double quote ahead of "/?"
// wins over the help. Other switches are not rejected here: host_script_arguments hands the whole
// command line to the script.
void host_check_arguments(HostConfig *cfg, int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    if (equal_nocase(argv[i], "/echo")) cfg->echo = 1;
    else if (equal_nocase(argv[i], "/config") || equal_nocase(argv[i], "/info")) cfg->report = 1;
  }
  int plain = 0;
  for (int i = 1; i < argc; i++) {
    if (strchr(argv[i], '"')) {
      printf("Syntax error: Embedded \" found. Don't end quoted paths with a \\ character\n");
      fflush(stdout);
      exit(4);
    }
    // Whatever does not start with '/' is a plain argument, so "-window-id 0x2a" uses up two of
    // the ten allowed. The test comes before the increment: ten pass, and the eleventh finds plain
    // at 10.
    if (argv[i][0] != '/') {
      if (plain == 10) {
        printf("Too many parameters");
        printf(": use Vennacot /? for help\n");
        fflush(stdout);
        exit(1);
      }
      plain++;
    } else if (strcmp(argv[i], "/?") == 0) {
      extern const char *const help_lines[];
      extern const int help_line_count;
      show_help_and_exit(help_lines, help_line_count, 16, 1);
    }
  }
}

void show_help_and_exit(const char *const *lines, int count, int header_attr, int paging) {
  // Without a terminal nobody can turn the pages: show them all and end.
  if (!term_stdin_is_tty()) paging = 0;
  page_lines(const_cast<char **>(lines), count, header_attr, 0, paging, 1, NULL, 0);
  reset_console_title();
  fflush(stdout);
  exit(0);
}

// folder + name, cut at the path limit.
static void join_path(char *out, const char *folder, const char *name) {
  strcpy_max(out, folder, HOST_PATH_CHARS);
  strcat_max(out, name, HOST_PATH_CHARS - (int)strlen(out));
}

void host_find_folders(HostConfig *cfg) {
  char *local = get_special_folder(CSIDL_LOCAL_APPDATA);
  // "/vennacot/" is 10 characters, so a base folder of up to 250 gives at most 260 plus the NUL,
  // which is what user_folder holds. With a longer or missing base, user_folder stays empty and
  // the INI fallback below is skipped.
  if (local && *local && strlen(local) + 10 <= HOST_PATH_CHARS) {
    snprintf(cfg->user_folder, sizeof cfg->user_folder, "%s/vennacot/", local);
    if (!path_exists(cfg->user_folder)) make_dirs(cfg->user_folder);
  }
  sys_string_free(local);

  char *exe = get_exe_folder(NULL);
  if (exe) full_path(exe, cfg->app_folder);
  heapstr_free(&exe);
  add_trailing_slash(cfg->app_folder, '/');

  join_path(cfg->ini_path, cfg->app_folder, "vennacot.ini");
  // An INI file beside the program wins; otherwise the path points into the user folder, whether
  // or not a file is there.
  if (!path_exists(cfg->ini_path) && cfg->user_folder[0])
    join_path(cfg->ini_path, cfg->user_folder, "vennacot.ini");
}

// A configured path: %NAME% parts from the environment, "/" separators.
static void read_ini_path(const char *ini, const char *key, char *out) {
  char value[257] = "";
  // A missing or empty key returns before out is touched, so the field keeps its initial "" and
  // counts as unconfigured.
  if (!ini_read_string(value, ini, "Config", key) || !value[0]) return;
  char *text = NULL;
  heapstr_append(&text, value, 0);
  expand_env_vars(&text);
  if (text) {
    // Runs after the expansion, so backslashes that came in with a variable's value are turned as
    // well.
    for (char *p = text; *p; p++)
      if (*p == '\\') *p = '/';
    strcpy_max(out, text, HOST_PATH_CHARS);
  }
  heapstr_free(&text);
}

void host_read_ini(HostConfig *cfg) {
  const char *ini = cfg->ini_path;
  ini_read_bool(ini, "Config", "Silent", &cfg->silent);
  ini_read_bool(ini, "Config", "Status", &cfg->status);
  ini_read_bool(ini, "Config", "NoOpenSignal", &cfg->no_open_signal);
  ini_read_bool(ini, "Config", "ShowDemo", &cfg->show_demo);
  read_ini_path(ini, "Script", cfg->script);
  read_ini_path(ini, "SoundLeft", cfg->sound_left);
  read_ini_path(ini, "SoundRight", cfg->sound_right);
  read_ini_path(ini, "SoundNormal", cfg->sound_normal);
  read_ini_path(ini, "SoundReverse", cfg->sound_reverse);
  read_ini_path(ini, "SoundAnnun", cfg->sound_annun);
}

static void print_rule() {
  set_text_attr(15);
  printf("-------------------------------------------------------------------------------\r\n");
  reset_text_attr();
}

static void print_path_row(const char *format, const char *path, bool sound) {
  if (sound) reset_text_attr();
  if (!path[0]) {
    printf(format, "Unconfigured");
    return;
  }
  if (!path_exists(path)) set_text_attr(12);
  printf(format, path);
  if (!path_exists(path)) reset_text_attr();
}

void host_print_report(const HostConfig *cfg) {
  set_text_attr(14);
  printf("Program Configuration v1.04 14th May 2023\r\n");
  reset_text_attr();
  print_rule();
  printf("Application path:          %s\r\n", cfg->app_folder);
  printf("Configuration (INI) file:  %s\r\n", cfg->ini_path);
  print_rule();
  printf("Cmd Arg       INI Option   Value\r\n");
  print_rule();
  printf("/SILENT       Silent       %s\r\n", cfg->silent ? "True" : "False");
  printf("/NOOPEN       NoOpenSignal %s\r\n", cfg->no_open_signal ? "True" : "False");
  printf("/DEMO         ShowDemo     %s\r\n", cfg->show_demo ? "True" : "False");
  print_path_row("/SCRIPT       Script       %s\r\n", cfg->script, false);
  print_path_row("/SOUNDANNUN   SoundAnnun   %s\r\n", cfg->sound_annun, true);
  print_path_row("/SOUNDLEFT    SoundLeft    %s\r\n", cfg->sound_left, true);
  print_path_row("/SOUNDRIGHT   SoundRight   %s\r\n", cfg->sound_right, true);
  print_path_row("/SOUNDNORMAL  SoundNormal  %s\r\n", cfg->sound_normal, true);
  print_path_row("/SOUNDREVERSE SoundReverse %s\r\n", cfg->sound_reverse, true);
  reset_text_attr();
  print_rule();
  fflush(stdout);
}

// *list grows with each argv_append, which gives back the new count; the caller starts it as NULL
// and frees it with argv_free. "vennacot /demo" with Silent set yields vennacot.exe, vennacot,
// /demo, /silent: count 4.
int host_script_arguments(const HostConfig *cfg, int argc, char **argv, char ***list) {
  int count = 0;
  const char *placeholder = "vennacot.exe";
  count = argv_append(list, count, &placeholder, 1, 0);
  count = argv_append(list, count, argv, argc, 0);
  const struct { int32_t on; const char *sw; } flags[] = {
      {cfg->silent, "/silent"}, {cfg->status, "/status"},
      {cfg->no_open_signal, "/noopen"}, {cfg->show_demo, "/demo"}};
  for (const auto &f : flags)
    if (f.on) count = argv_append(list, count, &f.sw, 1, 0);
  const struct { const char *path; const char *sw; } paths[] = {
      {cfg->script, "/script"}, {cfg->sound_left, "/soundleft"},
      {cfg->sound_right, "/soundright"}, {cfg->sound_normal, "/soundnormal"},
      {cfg->sound_reverse, "/soundreverse"}, {cfg->sound_annun, "/soundannun"}};
  for (const auto &p : paths) {
    if (!p.path[0]) continue;
    const char *pair[2] = {p.sw, p.path};
    count = argv_append(list, count, pair, 2, 0);
  }
  return count;
}
