// The INI reader: "[section]" headers in column 1, "key=value" lines with the
// key directly before "=", a value cut at ";". The file is reread on each call.
#pragma once

#include <stdint.h>

enum { INI_VALUE_MAX = 256 };

// The value found, in a static buffer valid until the next call; NULL when none.
char *ini_read_value(const char *path, const char *section, const char *key);
// Copies the value (at most 256 characters; out holds 257 bytes) into out;
// 1 found, 0 not (out cleared).
int ini_read_string(char *out, const char *path, const char *section, const char *key);
// 1 when found with a non-empty value; *out is 1 for yes, true or 1, else 0.
int ini_read_bool(const char *path, const char *section, const char *key, int32_t *out);
