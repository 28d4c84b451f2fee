// Digest of a whole file, read in binary mode.
#include <stdlib.h>
#include <string.h>

#include "incw/fileio.h"
#include "incw/md5.h"

int md5_file(const char *path, char *out) {
  if (!out) return 0;
  memset(out, 0, 33);
  char *data = nullptr;
  int n = read_file_checked(path, &data, 0, "rb", 0);
  // An empty file has a digest; a file that cannot be read has none.
  if (n >= 0) md5_hex(out, n > 0 ? data : "", n);
  free(data);
  return n >= 0 ? 1 : 0;
}
