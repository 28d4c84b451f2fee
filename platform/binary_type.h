// The kind of program a file holds, as GetBinaryTypeA reports it.
#pragma once

enum {
  BINARY_32BIT = 0,
  BINARY_DOS = 1,
  BINARY_WOW = 2,
  BINARY_PIF = 3,
  BINARY_POSIX = 4,
  BINARY_OS216 = 5,
  BINARY_64BIT = 6,
};

// Reads the file's header (ELF, or MZ with a PE or NE header after it); `.com`
// and `.pif` files count by their extension. False when the file is no
// program (scripts included) or cannot be read; *type is left alone then.
bool os_binary_type(const char *path, long *type);
