// Directory entries as Windows describes them: attributes, 64-bit sizes and
// times, and whole-folder listings. Paths may use "\" or "/".
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

// Windows file attribute bits.
enum {
  FS_ATTR_READONLY = 0x01,
  FS_ATTR_HIDDEN = 0x02,
  FS_ATTR_SYSTEM = 0x04,
  FS_ATTR_VOLUME = 0x08,
  FS_ATTR_DIRECTORY = 0x10,
  FS_ATTR_ARCHIVE = 0x20,
};

// What a stat tells about one path. Times are seconds since 1970 (UTC).
struct FsInfo {
  bool is_dir = false;
  bool is_link = false;     // the path itself is a symbolic link
  bool is_regular = false;  // a plain file (after following a link)
  bool is_pipe = false;     // a named pipe: opening it may wait for the other end
  uint64_t size = 0;
  int64_t atime = 0, mtime = 0;
  int64_t btime = 0;  // creation; the status-change time where the volume keeps none
  uint32_t mode = 0, uid = 0, gid = 0;
  uint64_t ino = 0, nlink = 0;
  uint32_t attributes = 0;  // FS_ATTR_* as Windows would report them
};

// Follows symbolic links; a dangling link answers for itself.
bool fs_stat(const char *path, FsInfo *out);

struct FsDirItem {
  std::string name;
  FsInfo info;
};

// Every entry of a folder except "." and "..", in name order (as NTFS lists
// them); false when the folder cannot be read.
bool fs_list_dir(const char *dir, std::vector<FsDirItem> *out);

// access() as Windows answers it: mode 0 exists, 2 write, 4 read, 1 execute.
// A read-only file (no owner write bit) is never writeable, even for root.
bool fs_access(const char *path, int mode);
