/*
 * Turns a colour word into a 0xRRGGBB number. A word that starts with "#" is read as hexadecimal
 * digits and is not looked up as a name; other words are searched for in a table. The result is
 * written only on success.
 */
#include "plugins/zemlo_win/colour.h"

#include <cstring>

#include "incw/heapstr.h"

namespace zwin {

namespace {

struct NamedColour {
    const char *name;
    Rgb rgb;
};

// The console's sixteen colours under their usual names, with the spellings
// scripts tend to use.
const NamedColour kNames[] = {
    {"black", 0x000000},     {"darkblue", 0x000080},  {"darkgreen", 0x008000}, {"darkcyan", 0x008080},
    {"darkred", 0x800000},   {"darkmagenta", 0x800080}, {"darkyellow", 0x808000}, {"brown", 0x808000},
    {"grey", 0xC0C0C0},      {"gray", 0xC0C0C0},      {"lightgrey", 0xC0C0C0}, {"lightgray", 0xC0C0C0},
    {"darkgrey", 0x808080},  {"darkgray", 0x808080},  {"blue", 0x0000FF},      {"green", 0x00FF00},
    {"cyan", 0x00FFFF},      {"red", 0xFF0000},       {"magenta", 0xFF00FF},   {"yellow", 0xFFFF00},
    {"white", 0xFFFFFF},
};

bool same_nocase(const char *a, const char *b) {
    for (; *a && *b; ++a, ++b)
        if (ascii_tolower((unsigned char)*a) != ascii_tolower((unsigned char)*b)) return false;
    // The loop stops at the end of the shorter word. Both must end together, so "dark" does not
    // match "darkblue".
    return *a == *b;
}

int hex_digit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool parse_colour(const char *word, Rgb *out) {
    if (!word) return false;
    if (word[0] == '#') {
        if (std::strlen(word) != 7) return false;
        Rgb v = 0;
        for (int i = 1; i < 7; ++i) {
            int d = hex_digit((unsigned char)word[i]);
            if (d < 0) return false;
            // Each digit moves the earlier ones up four bits: "#FF8000" passes through 0xF, 0xFF
            // and 0xFF8 and ends as 0xFF8000.
            v = (v << 4) | Rgb(d);
        }
        *out = v;
        return true;
    }
    for (const NamedColour &n : kNames)
        if (same_nocase(word, n.name)) {
            *out = n.rgb;
            return true;
        }
    return false;
}

}  // namespace zwin
