// Texts compared byte by byte as the text comparison commands compare their
// words (`eq $a $b`, `lt $x abc`): shared by those commands and by a
// condition of one such command answered in place.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "incw/heapstr.h"

namespace textcmp {

// <0, 0 or >0 as a orders before, with or after b, over limit bytes at most.
inline int compare_bytes(const char *a, const char *b, bool nocase, size_t limit) {
    for (size_t i = 0; i < limit; i++) {
        unsigned char ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (nocase) {
            ca = (unsigned char)ascii_tolower(ca);
            cb = (unsigned char)ascii_tolower(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
    return 0;
}

// A word written "{}" or "\"\"" compares as empty. The words are read, never
// written: they may be shared with values.
inline const char *compared_word(const char *w) {
    return (w[0] == '{' && w[1] == '}' && !w[2]) || (w[0] == '"' && w[1] == '"' && !w[2]) ? "" : w;
}

// Two words compared as the commands compare them: either one being
// "-nocase" makes the comparison ignore case.
inline int compare_words(const char *a, const char *b) {
    const bool nocase = !strcmp(a, "-nocase") || !strcmp(b, "-nocase");
    return compare_bytes(compared_word(a), compared_word(b), nocase, SIZE_MAX);
}

}  // namespace textcmp
