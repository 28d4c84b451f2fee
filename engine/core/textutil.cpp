/*
 * Makes NUL-terminated heap copies of text and compares texts without regard to ASCII case. The
 * replacing routine builds on the copying one, and callers own what they get and release it with
 * free.
 */
#include "engine/core/textutil.h"

#include <stdlib.h>
#include <string.h>

char *zemlo_strndup(const char *s, size_t n) {
    char *r = static_cast<char *>(malloc(n + 1));
    if (!r) return nullptr;
    if (s && n) memcpy(r, s, n);
    r[n] = '\0';
    return r;
}

char *zemlo_strdup(const char *s) { return zemlo_strndup(s, s ? strlen(s) : 0); }

void zemlo_replace_n(char **slot, const char *s, size_t n) {
    // A value written over one at least as long reuses its block.
    if (*slot && strlen(*slot) >= n) {
        // memmove, as s may lie inside the block it overwrites.
        memmove(*slot, s ? s : "", n);
        (*slot)[n] = '\0';
        return;
    }
    // Copied before the free, since s may point into the old text.
    char *copy = zemlo_strndup(s, n);
    free(*slot);
    *slot = copy;
}

int zemlo_stricmp(const char *a, const char *b) {
    const unsigned char *x = reinterpret_cast<const unsigned char *>(a ? a : "");
    const unsigned char *y = reinterpret_cast<const unsigned char *>(b ? b : "");
    for (;; x++, y++) {
        int cx = (*x >= 'A' && *x <= 'Z') ? *x + 32 : *x;
        int cy = (*y >= 'A' && *y <= 'Z') ? *y + 32 : *y;
        if (cx != cy || !cx) return cx - cy;
    }
}
