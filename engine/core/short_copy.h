// Copies of a few bytes made in line: most texts the engine stores or
// answers are a few characters, and a call of memmove costs more than the
// copy.
#pragma once

#include <stdint.h>
#include <string.h>

// Copies n bytes (1 to 16) that may overlap, by loads all made before its
// stores.
inline void move_short(char *to, const char *from, size_t n) {
    if (n >= 8) {
        uint64_t a, b;
        memcpy(&a, from, 8);
        memcpy(&b, from + n - 8, 8);
        memcpy(to, &a, 8);
        memcpy(to + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        memcpy(&a, from, 4);
        memcpy(&b, from + n - 4, 4);
        memcpy(to, &a, 4);
        memcpy(to + n - 4, &b, 4);
    } else {
        const char a = from[0], b = from[n / 2], c = from[n - 1];
        to[0] = a;
        to[n / 2] = b;
        to[n - 1] = c;
    }
}

// The same for 17 to 32 bytes (a real's text): both halves loaded, then stored.
inline void move_medium(char *to, const char *from, size_t n) {
    uint64_t a[2], b[2];
    memcpy(a, from, 16);
    memcpy(b, from + n - 16, 16);
    memcpy(to, a, 16);
    memcpy(to + n - 16, b, 16);
}
