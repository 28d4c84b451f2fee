#include "incw/xorcipher.h"

#include <string.h>

#include "incw/random.h"

int key_checksum(const char *key) {
  if (!key) return 0;
  unsigned sum = 0;  // wraps like the 32-bit sum it stands for
  for (unsigned i = 0; key[i]; i++) sum += (unsigned)(int)(signed char)key[i] * i;
  if (sum == 0) return (signed char)key[0];
  return (int)sum;
}

char *scramble_xor(char *buf, int len, const char *key) {
  if (!buf) return nullptr;
  if (!key || !*key) return buf;
  unsigned key_len = (unsigned)strlen(key);
  for (int i = 0; i < len; i++) {
    // From byte key_len on the index is the key's NUL, so only the stream acts.
    char k = key[key_len % ((unsigned)i + 1)];
    unsigned r = rand_mod(254) + 1;
    buf[i] = (char)(buf[i] ^ (char)r ^ k);
  }
  return buf;
}
