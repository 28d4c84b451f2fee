/*
 * Converts between single-byte ANSI text and UTF-8, going through 16-bit units in both directions.
 * Towards UTF-8 each byte is mapped and encoded on its own; towards ANSI the whole text is first
 * decoded into a wide string, which is then converted in one call. A null text counts as empty.
 */
#include "incw/ansi_utf8.h"

#include <stdlib.h>

#include "incw/heapstr.h"

namespace {

void append_utf8(std::string &out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// One code point from s (advanced past it); 0xFFFD for a malformed sequence.
unsigned next_code_point(const unsigned char *&s) {
    unsigned c = *s++;
    if (c < 0x80) return c;
    int more;
    if (c >= 0xC2 && c <= 0xDF) more = 1;
    else if (c >= 0xE0 && c <= 0xEF) more = 2;
    else if (c >= 0xF0 && c <= 0xF4) more = 3;
    else return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: E2 82 AC has more = 2, so 0xE2 & 0x0F = 2,
    // and the two following bytes bring it to 0x20AC.
    unsigned cp = c & (0x3F >> more);
    for (int i = 0; i < more; i++) {
        // The offending byte is not consumed, so it is decoded next as a character of its own. The
        // closing NUL fails this test too, which keeps a cut-off sequence from running past the
        // end.
        if ((*s & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (*s++ & 0x3F);
    }
    // Smallest value that needs each length; E0 80 80 decodes to 0, below 0x800, and is refused as
    // overlong.
    static const unsigned kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

}  // namespace

std::string ansi_to_utf8(const char *text) {
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p; ++p)
        append_utf8(out, ansi_to_unit(*p));
    return out;
}

std::string utf8_to_ansi(const char *text) {
    std::u16string wide;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : "");
    while (*p) {
        unsigned cp = next_code_point(p);
        // One char16_t cannot hold a value above 0xFFFF, so such a character becomes a single "?".
        if (cp == 0xFFFD || cp > 0xFFFF) cp = '?';
        wide += char16_t(cp);
    }
    char *ansi = wide_to_ansi(wide.c_str(), 0);
    std::string out = ansi ? ansi : "";
    free(ansi);
    return out;
}
