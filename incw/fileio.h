// Whole-file reading and writing, directory chains and %NAME% expansion.
#pragma once

#include <stddef.h>

// Reads the file to its end into *buf (allocated with one spare NUL when *buf
// is NULL), at most `max` bytes when it is above 0. Returns the bytes really
// read; 0 on any failure (an own buffer is released).
int read_file(const char *path, char **buf, int max, const char *mode, int retries);
// The same, telling an empty file (0) from one that cannot be opened or read,
// or is no plain file (-1).
int read_file_checked(const char *path, char **buf, int max, const char *mode, int retries);
// Reads the lines of a file into a new array of heap strings (free with
// argv_free). *err: 1 bad arguments, 2 no such file.
int read_lines(const char *path, char ***lines, short *err, const char *mode, int keep_empty,
               int retries);
// Writes (truncate set) or appends len bytes; 1 only when every byte reached the
// file. A replace that fails leaves the old file as it was.
int write_file(const char *path, const char *data, size_t len, int truncate);
int make_dirs(const char *path);
char *expand_env_vars(char **text);
