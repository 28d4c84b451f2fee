// Copies of a file's bytes, permissions and modification time, for the
// copying and moving calls of fs_change. A new file is created exclusively;
// an existing one is replaced only once the whole copy stands beside it
// (fs_replace), so that a copy failing half-way (a full disk) leaves the old
// file as it was.
#pragma once

#include <sys/stat.h>

#include <string>

// Copies the open source `in` (described by `src`) into a new file `to`; an
// existing entry there fails with EEXIST. A half-written copy is removed.
bool fs_copy_into_new(int in, const struct stat &src, const std::string &to);
// Copies `in` into a temporary file in the folder of `place` and renames it
// over `place` (a symbolic link there is replaced itself, as a rename
// replaces it). On failure the temporary is removed and `place` is untouched.
bool fs_copy_over(int in, const struct stat &src, const std::string &place);
