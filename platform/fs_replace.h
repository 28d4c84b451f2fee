// Replacing a file's whole content by name without risking the old content:
// the new content goes into a temporary file beside it (the same folder, so
// the rename stays on one volume), which is put on the disk and renamed over
// the name only once whole. On any failure the temporary is removed and the
// old file is as it was. Copies (fs_copy) and whole-file writes share this.
#pragma once

#include <stddef.h>
#include <sys/stat.h>

#include <functional>
#include <string>

// Writes all `n` bytes to `fd`; false (errno) when a write fails.
bool fs_write_all(int fd, const char *data, size_t n);

// The file a replace of `path` writes: the file a symbolic link there names
// (the link keeps pointing at it), described by `st`. False (errno) when
// nothing is found there.
bool fs_replace_place(const std::string &path, std::string *place, struct stat *st);
// Whether the file found at `place` may be replaced: a plain file that the
// user may write and that is not read-only (Windows refuses to overwrite one,
// whoever asks); EACCES otherwise.
bool fs_may_replace(const std::string &place, const struct stat &st);

// Makes a temporary file beside `place` with `mode` (the umask applies),
// lets `fill` write it, puts it on the disk and renames it over `place`.
// `no_temporary` (when given) tells whether the folder refused the temporary,
// before anything was written.
bool fs_replace_with(const std::string &place, mode_t mode, const std::function<bool(int out)> &fill,
                     bool *no_temporary = nullptr);

// Writes `len` bytes of `data` as the whole content of the file at `path`,
// replacing it as above: a file that was there keeps its permissions, a new
// one is made as fopen makes it. A device, or a file reached through /proc
// (/dev/stdout), is written where it is, as is a file in a folder that lets
// no new name be made there: that is the only way to write it at all.
bool fs_write_whole(const char *path, const char *data, size_t len);
