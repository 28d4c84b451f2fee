// Changes to the file system with Windows' refusals: nothing is replaced
// unless asked, read-only files are neither deleted nor overwritten, device
// nodes are left where they are, and new temporary files are created
// exclusively. Paths may use "\" or "/"; errno tells why a call failed.
#pragma once

#include <string>

// Creates a file that did not exist, readable and writeable by its owner only.
// 1 created, 0 something exists there already, -1 any other failure.
int fs_create_new_file(const char *path);
// Renames or, across volumes, copies and removes a file, never replacing the
// target: 1 moved, -2 the target exists, 0 failed.
int fs_move_noreplace(const char *from, const char *to);
// The same, replacing the target: a symbolic link there is replaced itself,
// and a copy that fails keeps the old target as it was.
bool fs_move(const char *from, const char *to);
// Copies a file's bytes, permissions and modification time. Without overwrite
// an existing target is kept and the copy fails; a read-only target, or the
// source itself, is never overwritten.
bool fs_copy_file(const char *from, const char *to, bool overwrite);
// Deletes a file (not a folder); a read-only file is refused (EACCES).
bool fs_unlink(const char *path);
bool fs_rmdir(const char *path);
bool fs_chdir(const char *path);
// The current folder; false when it cannot be had.
bool fs_getcwd(std::string *out);
// The text of the last failure (errno).
std::string fs_error_text();
