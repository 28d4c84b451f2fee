// Shell services: shortcut targets and the user's special folders. Results
// are system strings (sys_string_free) or NULL.
#pragma once

enum {
  CSIDL_DESKTOP = 0x00,
  CSIDL_PERSONAL = 0x05,
  CSIDL_APPDATA = 0x1A,
  CSIDL_LOCAL_APPDATA = 0x1C,
  CSIDL_PROFILE = 0x28,
};

char *resolve_shortcut(const char *path);
int resolve_lnk_path(const char *path, char *out, int max);
char *get_special_folder(short csidl);
