// Code page 437, the console's character set: each byte's Unicode glyph.
#pragma once

#include <stdint.h>

#include <string>

uint16_t cp437_to_unicode(unsigned char b);
// The byte whose glyph is cp, or -1 when the code page has none.
int cp437_from_unicode(uint32_t cp);
// Appends the UTF-8 form of code point cp.
void utf8_append(std::string &out, uint32_t cp);
