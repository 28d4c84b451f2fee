/*
 * Copies a string while turning each radix literal outside double quotes into decimal digits, then
 * puts the copy in place of the caller's string. One pass tracks quotes and backslashes; where a
 * literal may start, it cuts out the whole run of token characters and hands that to rewrite,
 * which gives the run back unchanged when it is no literal.
 */
#include "engine/numbers/number_literals.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "incw/heapstr.h"
#include "incw/radix.h"

namespace {

bool is_token_char(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '$' ||
           c == '&' || c == '.';
}
bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The decimal form of a literal token, or the token itself when it is none.
std::string rewrite(const std::string &tok) {
    // The token must have two characters or more, which the caller's scan ensures: it stops here
    // only on a lead followed by one of b, h, o, x.
    const char lead = tok[0];
    const char kind = ascii_tolower((unsigned char)tok[1]);
    const char first = tok.size() > 2 ? tok[2] : '\0';
    char buf[32];
    if ((kind == 'x' && lead == '0') || (kind == 'h' && lead == '&')) {
        if (!is_hex(first)) return tok;
        // Printed unsigned, so a value with its top bit set comes out as a large positive number
        // instead of a negative one.
        snprintf(buf, sizeof buf, "%" PRIu64, (uint64_t)hex_to_int64(tok.c_str()));
        return buf;
    }
    if (kind == 'b') {
        if (first != '0' && first != '1') return tok;
        snprintf(buf, sizeof buf, "%" PRIu64, (uint64_t)bin_to_int64(tok.c_str()));
        return buf;
    }
    if (kind == 'o' && lead == '0' && first >= '0' && first <= '9') {
        snprintf(buf, sizeof buf, "%" PRId64, octal_to_int64(tok.c_str()));
        return buf;
    }
    return tok;
}

}  // namespace

int zemloConvertNumberLiterals(char **text) {
    if (!text || !*text) return 0;
    const char *s = *text;
    std::string out;
    bool in_quotes = false;
    bool escaped = false;   // the previous character was a lone backslash
    for (size_t k = 0; s[k];) {
        const char c = s[k];
        // A pair of backslashes is taken as one unit, so that its second half does not escape a
        // quote that follows.
        if (c == '\\' && s[k + 1] == '\\') {
            out += "\\\\";
            k += 2;
            escaped = false;
            continue;
        }
        if (c == '"' && !escaped) in_quotes = !in_quotes;
        escaped = c == '\\';
        const char n = (char)ascii_tolower((unsigned char)s[k + 1]);
        // The test of n is needed because strchr also finds the terminator, which would make a
        // final 0 or & look like a literal.
        if (!in_quotes && (c == '0' || c == '&') && n && strchr("bhox", n)) {
            size_t e = k + 1;
            while (s[e] && is_token_char(s[e])) e++;
            out += rewrite(std::string(s + k, e - k));
            k = e;
            escaped = false;
            continue;
        }
        out += c;
        k++;
    }
    // s points into *text, so the old string is released only now that out holds everything.
    heapstr_free(text);
    heapstr_append(text, out.c_str(), -1);
    if (!*text) heapstr_append(text, "", -1);
    return 1;
}
