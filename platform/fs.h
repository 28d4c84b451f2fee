// The operating system's file system as the support library sees it. Paths
// may use "\" or "/"; every "\" becomes "/" before a call reaches the OS, and
// drive C: is the root "/".
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

// The path as the OS wants it: "\" turned into "/"; "C:" alone or before a
// separator (either case) becomes the root, so "C:\tmp" is "/tmp".
std::string os_path(const char *path);

// One directory entry as a find or a stat reports it.
struct FsEntry {
  bool is_dir = false;
  uint64_t size = 0;
  std::string name;  // the last component
};

// The first entry that `path` names. The last component may hold the wildcards
// "*" and "?", matched without regard to ASCII case; "*.*" matches every name.
bool fs_find_first(const char *path, FsEntry *out);
// Windows wildcard match of one name against one pattern.
bool fs_wildcard_match(const char *pattern, const char *name);

// Absolute form of `name` against the current folder, "." and ".." folded
// away; false when it would not fit in `cap` bytes.
bool fs_full_path(const char *name, char *buf, int cap);

bool fs_mkdir(const char *path);
// Free and total bytes of the volume holding `path`.
bool fs_disk_space(const char *path, uint64_t *free_bytes, uint64_t *total_bytes);
// Size of an open stream's file; false when the stream has no valid descriptor.
bool fs_stream_size(FILE *f, uint64_t *size);
// The same for a plain file only: false for a device, a pipe or anything else
// that has no end to read to. Files under /proc report 0 whatever they hold.
bool fs_stream_file_size(FILE *f, uint64_t *size);

// fopen through os_path, refusing folders and named pipes at once (a pipe
// would hold the open until its other end came); `transient` (when given)
// tells whether a failure may pass if retried (the file is busy), rather
// than being final.
FILE *fs_fopen(const char *path, const char *mode, bool *transient = nullptr);

// Symbolic link target, fully resolved; false when `path` is no symbolic link.
bool fs_symlink_target(const char *path, std::string *target);

// The user's home folder ($HOME, else the account's entry); empty when unknown.
std::string os_home_dir();
void os_sleep_ms(int ms);
