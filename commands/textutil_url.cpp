// URL encoding (form style: a blank is "+") and decoding.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "commands/text_utilities.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/core/value_limits.h"
#include "incw/hexbytes.h"

static bool kept_as_is(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || strchr("$-_.!*'(),", c);
}

char *url_encode(const char *text) {
    if (!text || !*text) return nullptr;
    // Measured first: the text is refused before it is built when it would
    // pass a value's limit, and built without spare room.
    size_t n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
        n += (*p == ' ' || kept_as_is(*p)) ? 1 : 3;
    zemloCheckValueLength(n);
    std::string out;
    out.reserve(n);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        if (*p == ' ')
            out += '+';
        else if (kept_as_is(*p))
            out += static_cast<char>(*p);
        else
            (out += '%') += byte_to_hex(*p);
    }
    return zemlo_strndup(out.data(), out.size());
}

// Only an escape that starts with a hex digit is decoded; any other "%" is
// kept with what follows, so no text is lost. A decoded zero byte ends the text.
char *url_decode(const char *text) {
    if (!text || !*text) return nullptr;
    std::string out;
    for (const char *p = text; *p; p++) {
        if (*p == '+') {
            out += ' ';
            continue;
        }
        if (*p == '%' && p[1] && p[2]) {
            int digits = 0;
            int byte = parse_hex_byte(p + 1, &digits);
            if (digits > 0) {
                if (byte == 0) break;
                out += static_cast<char>(byte);
                p += 2;  // a second character that is no digit is dropped
                continue;
            }
        }
        out += *p;
    }
    return zemlo_strndup(out.data(), out.size());
}

static int url_command(zemloInterp *interp, int argc, char **argv, char *(*code)(const char *)) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    char *out = code(argv[1]);
    zemloSetResult(interp, out ? out : "", 0);
    free(out);
    return 0;
}

int zemloCommandUrlencode(zemloInterp *interp, int argc, char **argv, void *) {
    return url_command(interp, argc, argv, url_encode);
}

int zemloCommandUrldecode(zemloInterp *interp, int argc, char **argv, void *) {
    return url_command(interp, argc, argv, url_decode);
}
