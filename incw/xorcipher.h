// Keyed XOR scramble (obfuscation, not encryption): the key stream comes
// from the C runtime generator seeded with the key's checksum, so applying
// it twice with the same seeding restores the bytes.
#pragma once

int key_checksum(const char *key);
// Scrambles len bytes in place; the caller seeds with rand_seed(key_checksum(key)).
char *scramble_xor(char *buf, int len, const char *key);
