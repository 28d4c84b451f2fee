/*
 * Finds what a shortcut points to and where the user's standard folders lie. resolve_shortcut asks
 * for a symbolic link's target first and otherwise reads the file and parses it as a Windows shell
 * link. resolve_lnk_path wraps it for callers with their own buffer and frees the intermediate
 * string. The parser works on a byte vector and checks offsets against its size, so malformed data
 * ends in an empty target, which becomes NULL.
 */
#include "incw/shellfolder.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "incw/paths.h"
#include "incw/sysstring.h"
#include "platform/fs.h"

static uint32_t le32(const std::vector<unsigned char> &b, size_t at) {
  // A read past the end gives 0, which callers then see as a missing flag, size or offset.
  if (at + 4 > b.size()) return 0;
  return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
         (uint32_t)b[at + 3] << 24;
}

static uint16_t le16(const std::vector<unsigned char> &b, size_t at) {
  if (at + 2 > b.size()) return 0;
  return (uint16_t)(b[at] | b[at + 1] << 8);
}

// A NUL-terminated text inside the block; empty when it runs off the end.
static std::string text_at(const std::vector<unsigned char> &b, size_t at) {
  std::string s;
  for (size_t i = at; i < b.size(); ++i) {
    if (!b[i]) return s;
    s += (char)b[i];
  }
  return "";
}

// The local target of a shell-link file: its link-info block holds the local
// base path and a common suffix that together name the target.
static std::string lnk_local_target(const std::vector<unsigned char> &b) {
  const uint32_t has_id_list = 0x1, has_link_info = 0x2, local_base = 0x1;
  // A shell link starts with a 76-byte header whose first field holds that same size.
  if (b.size() < 0x4C || le32(b, 0) != 0x4C) return "";
  uint32_t flags = le32(b, 0x14);
  size_t at = 0x4C;
  // The optional ID list is a two-byte length followed by that many bytes: a length of 20 moves at
  // from 76 to 98.
  if (flags & has_id_list) at += 2 + (size_t)le16(b, at);
  // The fixed part of the link-info block must fit before its fields are read.
  if (!(flags & has_link_info) || at + 0x1C > b.size()) return "";
  uint32_t info_size = le32(b, at);
  if (info_size < 0x1C || at + info_size > b.size()) return "";
  if (!(le32(b, at + 8) & local_base)) return "";
  // Both offsets count from the start of the link-info block, not of the file.
  uint32_t base = le32(b, at + 16), suffix = le32(b, at + 24);
  if (base >= info_size) return "";
  std::string target = text_at(b, at + base);
  // The suffix is appended as it stands: "C:\docs\" and "a.txt" give "C:\docs\a.txt". An offset of
  // 0 means there is none.
  if (suffix && suffix < info_size) target += text_at(b, at + suffix);
  return target.size() > PATH_MAX_CHARS ? "" : target;
}

static bool read_small_file(const char *path, std::vector<unsigned char> *out) {
  FILE *f = fs_fopen(path, "rb");
  if (!f) return false;
  unsigned char chunk[4096];
  size_t n;
  // Stops at about 1 MiB, so a large file that is no shortcut is not loaded whole.
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && out->size() < (1u << 20))
    out->insert(out->end(), chunk, chunk + n);
  fclose(f);
  return true;
}

char *resolve_shortcut(const char *path) {
  if (!path || !*path || !path_exists(path)) return nullptr;
  std::string target;
  if (!fs_symlink_target(path, &target)) {
    std::vector<unsigned char> data;
    if (!read_small_file(path, &data)) return nullptr;
    target = lnk_local_target(data);
  }
  if (target.empty()) return nullptr;
  return sys_string_alloc(target.c_str(), (unsigned)target.size());
}

int resolve_lnk_path(const char *path, char *out, int max) {
  if (!path || !*path || !out || max <= 0) return 0;
  if (strcasecmp(get_extension_static(path), ".lnk") != 0) return 0;
  char *target = resolve_shortcut(path);
  int ok = 0;
  // A target longer than max is refused, not cut; out is left untouched whenever the result is 0.
  if (target && (int)strlen(target) <= max) {
    strcpy_max(out, target, max);
    ok = 1;
  }
  sys_string_free(target);
  return ok;
}

// The per-user configuration folder stands in for the local application data.
static std::string config_home() {
  const char *xdg = getenv("XDG_CONFIG_HOME");
  // An empty variable counts as unset.
  if (xdg && *xdg) return xdg;
  std::string home = os_home_dir();
  // An unknown home folder stays empty; otherwise the result would be "/.config" in the root.
  return home.empty() ? "" : home + "/.config";
}

char *get_special_folder(short csidl) {
  std::string folder;
  switch (csidl) {
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_APPDATA:
      folder = config_home();
      break;
    case CSIDL_PERSONAL:
    case CSIDL_PROFILE:
      folder = os_home_dir();
      break;
    case CSIDL_DESKTOP:
      folder = os_home_dir();
      if (!folder.empty()) folder += "/Desktop";
      break;
    default:
      break;
  }
  // Unknown folder numbers also end here, with folder still empty.
  if (folder.empty() || folder.size() > PATH_MAX_CHARS) return nullptr;
  return sys_string_alloc(folder.c_str(), (unsigned)folder.size());
}
