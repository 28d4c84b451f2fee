/*
 * Draws sixteen random bytes, stamps the version and variant bits over them and prints them into a
 * malloc block that the caller frees.
 */
#include "incw/guid.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <exception>
#include <random>

char *make_guid_text() {
    uint8_t b[16];
    try {
        std::random_device source;
        for (int i = 0; i < 16; i += 4) {
            const uint32_t r = source();
            for (int k = 0; k < 4; k++) b[i + k] = static_cast<uint8_t>(r >> (8 * k));
        }
    } catch (const std::exception &) {
        // No block is allocated yet, so nothing leaks here.
        return nullptr;
    }
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4: random
    // 0xFF becomes 0xBF: the digit after the third hyphen is 8, 9, A or B.
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // the standard variant
    // 32 digits, 4 hyphens and the NUL.
    char *text = static_cast<char *>(malloc(37));
    if (!text) return nullptr;
    snprintf(text, 37, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
             b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
             b[15]);
    return text;
}
