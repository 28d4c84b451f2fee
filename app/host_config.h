// What the host program gathers before it runs the script: its switches, its
// folders and the [Config] section of vennacot.ini.
#pragma once

#include <stdint.h>

enum { HOST_PATH_CHARS = 260 };

struct HostConfig {
  int echo = 0;
  int report = 0;
  char user_folder[HOST_PATH_CHARS + 1] = "";
  char app_folder[HOST_PATH_CHARS + 1] = "";
  char ini_path[HOST_PATH_CHARS + 1] = "";
  int32_t silent = 0, status = 0, no_open_signal = 0, show_demo = 0;
  char script[HOST_PATH_CHARS + 1] = "";
  char sound_left[HOST_PATH_CHARS + 1] = "";
  char sound_right[HOST_PATH_CHARS + 1] = "";
  char sound_normal[HOST_PATH_CHARS + 1] = "";
  char sound_reverse[HOST_PATH_CHARS + 1] = "";
  char sound_annun[HOST_PATH_CHARS + 1] = "";
};

// Both passes over the command line; ends the process for a double quote (4),
// an eleventh plain argument (1) or "/?" (the help screen, 0).
void host_check_arguments(HostConfig *cfg, int argc, char **argv);
// The per-user folder (created when missing), the program's folder and the INI path.
void host_find_folders(HostConfig *cfg);
void host_read_ini(HostConfig *cfg);
void host_print_report(const HostConfig *cfg);
[[noreturn]] void show_help_and_exit(const char *const *lines, int count, int header_attr, int paging);
// The script's argument list: placeholder, the process arguments, then the INI switches.
int host_script_arguments(const HostConfig *cfg, int argc, char **argv, char ***list);
