// Packed number text: two characters per byte, high half first. Codes:
// digit d is d + 1, '+' 0xB, ',' 0xC, '-' 0xD, '.' 0xE, blank 0xF; 0 ends.
#pragma once

unsigned char *pack_number_string(const char *s, int n);
char *unpack_number_string(const unsigned char *packed, int n);
