#include "incw/filequery.h"

#include <string.h>
#include <strings.h>

#include <string>

#include "incw/paths.h"
#include "platform/fs.h"
#include "platform/fs_change.h"
#include "platform/fs_entries.h"

short path_exists(const char *path) {
  FsEntry e;
  return path && *path && fs_find_first(path, &e);
}

char *full_path(const char *name, char *buf) {
  if (!buf || !name || !*name) return buf;
  memset(buf, 0, PATH_MAX_CHARS + 1);
  if (!fs_full_path(name, buf, PATH_MAX_CHARS + 1)) buf[0] = '\0';
  return buf;
}

short is_directory(const char *path) {
  if (!path || !*path || has_wildcard(get_file_name_static(path))) return 0;
  if (strcmp(path, "\\") == 0 || strcmp(path, "/") == 0 || strcmp(path, ".") == 0) return 1;
  std::string probe = path;
  size_t len = probe.size();
  // A drive's root is found as itself here, where Windows needs its "nul".
  if ((len == 2 && probe[1] == ':') || (len == 3 && probe[1] == ':' && (probe[2] == '\\' || probe[2] == '/')))
    probe = probe.substr(0, 2) + "\\";
  else
    while (probe.size() > 1 && probe.back() == '\\') probe.pop_back();
  FsEntry e;
  if (!fs_find_first(probe.c_str(), &e)) return 0;
  return e.is_dir || strcasecmp(e.name.c_str(), "nul") == 0;
}

short dir_exists(const char *path) {
  if (!path || !*path) return 0;
  std::string copy = path;
  if (copy.size() > 1 && copy.back() == '\\') copy.pop_back();
  if (copy.compare(0, 2, "\\\\") == 0 && !*get_file_name_static(copy.c_str())) copy += "\\*";
  FsEntry e;
  return fs_find_first(copy.c_str(), &e) && e.is_dir;
}

short dir_exists_nowild(const char *path) {
  if (has_wildcard(path)) return 0;
  return dir_exists(path);
}

uint64_t file_size64(const char *path) {
  if (!path || !*path || has_wildcard(get_file_name_static(path))) return 0;
  FsEntry e;
  return fs_find_first(path, &e) ? e.size : 0;
}

uint32_t file_size32(const char *path) { return (uint32_t)file_size64(path); }

uint32_t file_size_find(const char *path) {
  FsEntry e;
  return path && *path && fs_find_first(path, &e) ? (uint32_t)e.size : 0;
}

uint32_t file_size_stdio(const char *path) {
  if (!path || !*path) return 0;
  FILE *f = fs_fopen(path, "rb");
  if (!f) return 0;
  long end = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
  fclose(f);
  return end < 0 ? 0 : (uint32_t)end;
}

uint64_t stream_length(FILE *f) {
  if (!f) return 0;
  rewind(f);
  uint64_t size = 0;
  return fs_stream_size(f, &size) ? size : 0;
}

short stream_is_valid(FILE *f) { return fs_stream_size(f, nullptr); }

int move_file_checked(const char *source, const char *target, short overwrite) {
  if (!source || !*source || !target || !*target) return 0;
  char from[PATH_MAX_CHARS + 1], to[PATH_MAX_CHARS + 1];
  full_path(source, from);
  full_path(target, to);
  if (is_directory(to)) {
    add_trailing_slash(to, '/');
    if (!*get_file_name_static(to)) strncat(to, get_file_name_static(from), PATH_MAX_CHARS - strlen(to));
  }
  if (!path_exists(from)) return -1;
  // Without the flag the target must still be free when the move happens.
  if (!overwrite) return path_exists(to) ? -2 : fs_move_noreplace(from, to);
  FsInfo existing;
  if (fs_stat(to, &existing) && (existing.attributes & FS_ATTR_READONLY)) return 0;  // as Windows refuses
  return fs_move(from, to) ? 1 : 0;
}

// The root "/" is drive C:, and so is every path that starts at it; other
// letters name no root directory.
unsigned drive_type(const char *path) {
  if (!path || !*path) return 0;
  if (path[0] == '/' || path[0] == '\\' || path[0] == 'C' || path[0] == 'c') return 3;
  return 1;
}

// The path the OS knows for a drive path: "C:" stands for the root; false for
// any other drive.
static bool drive_path(const char *path, std::string *out) {
  if (path[0] && path[1] == ':') {
    if (path[0] != 'C' && path[0] != 'c') return false;
    *out = "/";
    const char *rest = path + 2;
    while (*rest == '\\' || *rest == '/') ++rest;
    *out += rest;
    return true;
  }
  *out = path;
  return true;
}

short drive_is_ready(const char *path) {
  unsigned t = drive_type(path);
  return (t >= 2 && t <= 6) ? -1 : 0;
}

int64_t disk_free_bytes(const char *path) {
  if (!path || !*path) return 0;
  std::string os;
  if (!drive_path(path, &os)) return 0;
  char full[PATH_MAX_CHARS + 1] = "";
  full_path(os.c_str(), full);
  // The volume's room is asked at the nearest folder that exists, as Windows
  // asks at the drive's root whatever the rest of the path names.
  uint64_t free_bytes = 0;
  while (*full && !fs_disk_space(full, &free_bytes, nullptr)) {
    if (strcmp(full, "/") == 0) return 0;
    path_strip_levels(full, 1);
    if (!*full) strcpy(full, "/");
  }
  return (int64_t)free_bytes;
}

int64_t disk_total_bytes(const char *path) {
  if (!path || !*path) return 0;
  std::string os;
  if (!drive_path(path, &os)) return 0;
  char full[PATH_MAX_CHARS + 1] = "";
  full_path(os.c_str(), full);
  uint64_t total = 0;
  return fs_disk_space(full, nullptr, &total) ? (int64_t)total : 0;
}
