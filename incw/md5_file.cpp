// Digest of a whole file, read in binary mode.
#include <stdlib.h>
#include <string.h>

#include "incw/fileio.h"
#include "incw/filequery.h"
#include "incw/md5.h"

int md5_file(const char *path, char *out) {
  if (!out) return 0;
  memset(out, 0, 33);
  char *data = nullptr;
  int n = read_file(path, &data, 0, "rb", 0);
  if (n > 0) {
    md5_hex(out, data, n);
    free(data);
    return 1;
  }
  free(data);
  // The reader answers 0 for an empty file too; that file has a digest.
  if (path && *path && path_exists(path) && !is_directory(path) && file_size64(path) == 0) {
    md5_hex(out, "", 0);
    return 1;
  }
  return 0;
}
