/*
 * Makes and frees heap strings; calloc's zero fill supplies the terminating NUL.
 */
#include "incw/sysstring.h"

#include <stdlib.h>
#include <string.h>

char *sys_string_alloc(const char *s, unsigned len) {
  char *r = (char *)calloc((size_t)len + 1, 1);
  if (r && s) memcpy(r, s, len);
  return r;
}

void sys_string_free(char *s) { free(s); }
