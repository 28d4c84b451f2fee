// format and printf. Each specification is parsed here into its parts; the
// C library only ever sees a format assembled from those checked parts, with
// widths and precisions passed as bounded arguments.
#include "commands/format.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "commands/lists_util.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/eval/escapes.h"
#include "incw/crt_numbers.h"
#include "incw/numtext.h"
#include "incw/radix.h"

namespace {

// The value words argv[next..argc-1], taken in order.
struct Values {
    int argc;
    char **argv;
    int next;
    bool left() const { return next < argc; }
    const char *take() { return argv[next++]; }
};

struct Spec {
    bool left = false;
    bool zero = false;
    bool has_width = false;
    bool has_prec = false;
    long width = 0;  // negative when a `*` value was negative: left-justified
    long prec = 0;   // negative from `*`: as if none was given
    bool wide = false;  // ll or I64: a 64-bit conversion
    char conv = 0;
    size_t length = 1;  // characters of the rebuilt specification, '%' included
};

enum class Parsed { ok, end, too_long, out_of_range };

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A run of digits; a value past the bound stays just past it.
long read_digits(const char *&p, size_t &length) {
    long v = 0;
    for (; is_digit(*p); p++, length++)
        if (v <= ZEMLO_FORMAT_FIELD_MAX) v = v * 10 + (*p - '0');
    return v;
}

// A `*`: atoi of the next value word when one is left, written in decimal.
bool star_value(Values &vals, long &out, size_t &length) {
    if (!vals.left()) return false;
    out = crt_atoi(vals.take());
    char digits[16];
    length += static_cast<size_t>(snprintf(digits, sizeof digits, "%ld", out));
    return true;
}

Parsed parse_spec(const char *&p, Values &vals, Spec &s) {
    if (*p == '+') p++;  // accepted and dropped
    if (*p == '-') {
        s.left = true;
        p++;
        s.length++;
    }
    if (*p == '0') {
        s.zero = true;
        p++;
        s.length++;
    }
    if (*p == '*') {
        p++;
        s.has_width = star_value(vals, s.width, s.length);
    } else if (is_digit(*p)) {
        s.has_width = true;
        s.width = read_digits(p, s.length);
    }
    if (*p == '.') {
        p++;
        s.length++;
        s.has_prec = true;  // a bare point is a precision of 0
        if (*p == '*') {
            p++;
            star_value(vals, s.prec, s.length);
        } else {
            s.prec = read_digits(p, s.length);
        }
    }
    if (lower(p[0]) == 'l' && lower(p[1]) == 'l') {
        s.wide = true;
        p += 2;
        s.length += 2;
    } else if (lower(p[0]) == 'i' && p[1] == '6' && p[2] == '4') {
        s.wide = true;
        p += 3;
        s.length += 3;
    } else if (p[0] == 'l') {
        p++;
        s.length++;
    }
    s.conv = *p;
    if (s.conv == '\0' || s.conv == ' ' || s.conv == '\t') return Parsed::end;
    p++;
    s.length++;
    if (s.length > ZEMLO_FORMAT_SPEC_MAX) return Parsed::too_long;
    if (s.width > ZEMLO_FORMAT_FIELD_MAX || s.width < -ZEMLO_FORMAT_FIELD_MAX || s.prec > ZEMLO_FORMAT_FIELD_MAX)
        return Parsed::out_of_range;
    return Parsed::ok;
}

// The C format for a checked specification: flags, `*` for the width, `.*`
// for the precision, the length modifier given and the conversion.
std::string c_format(const Spec &s, const char *length_modifier) {
    std::string f = "%";
    if (s.left) f += '-';
    if (s.zero) f += '0';
    if (s.has_width) f += '*';
    if (s.has_prec) f += ".*";
    f += length_modifier;
    f += s.conv;
    return f;
}

// One numeric or character piece, cut to the piece buffer; a NUL printed by
// %c ends it, as it ends the text it is appended to.
template <typename T>
void append_piece(std::string &out, const Spec &s, const char *length_modifier, T value) {
    char piece[ZEMLO_FORMAT_PIECE];
    std::string f = c_format(s, length_modifier);
    int w = static_cast<int>(s.width), pr = static_cast<int>(s.prec);
    if (s.has_width && s.has_prec)
        snprintf(piece, sizeof piece, f.c_str(), w, pr, value);
    else if (s.has_width)
        snprintf(piece, sizeof piece, f.c_str(), w, value);
    else if (s.has_prec)
        snprintf(piece, sizeof piece, f.c_str(), pr, value);
    else
        snprintf(piece, sizeof piece, f.c_str(), value);
    out += piece;
}

// text padded with blanks to the width (a negative width pads on the right).
void append_padded(std::string &out, const Spec &s, const char *text, size_t n) {
    long w = s.has_width ? s.width : 0;
    bool left = s.left || w < 0;
    size_t want = static_cast<size_t>(w < 0 ? -w : w);
    size_t pad = want > n ? want - n : 0;
    if (!left) out.append(pad, ' ');
    out.append(text, n);
    if (left) out.append(pad, ' ');
}

void append_real(std::string &out, const Spec &s, double v) {
    if (isfinite(v)) {
        append_piece(out, s, "", v);
        return;
    }
    // The Windows runtime's texts for infinities and NaNs, as every real result has.
    char text[ZEMLO_FORMAT_PIECE];
    int places = (s.has_prec && s.prec >= 0) ? static_cast<int>(s.prec) : 6;
    format_real(text, sizeof text, v, places);
    append_padded(out, s, text, strlen(text));
}

// The text a word stands for after the escapes are read: the word itself
// when it has none to read, else own, its copy read in place.
const char *unescaped(const char *word, std::vector<char> &own) {
    if (!opt_escape || !strchr(word, '\\')) return word;
    own.assign(word, word + strlen(word) + 1);
    return zemloUnescapeCrLfTab(own.data());
}

void append_string(std::string &out, const Spec &s, const char *word) {
    std::vector<char> own;
    const char *text = unescaped(word, own);
    size_t n = strlen(text);
    if (s.has_prec && s.prec >= 0 && static_cast<size_t>(s.prec) < n) n = static_cast<size_t>(s.prec);
    append_padded(out, s, text, n);
}

void append_binary(std::string &out, int64_t v) {
    char bits[65];
    int64_to_bin(v, bits, 64);
    const char *p = bits;
    while (*p == '0') p++;
    out += p;
}

void append_conversion(std::string &out, const Spec &s, const char *word) {
    switch (s.conv) {
    case 'd':
    case 'i':
        append_piece(out, s, "ll", static_cast<long long>(s.wide ? crt_atoi64(word) : crt_atoi(word)));
        break;
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        append_piece(out, s, "ll",
                     s.wide ? static_cast<unsigned long long>(crt_atoi64(word))
                            : static_cast<unsigned long long>(static_cast<uint32_t>(crt_atoi(word))));
        break;
    case 'c':
        append_piece(out, s, "", static_cast<int>(s.wide ? crt_atoi64(word) : crt_atoi(word)));
        break;
    case 'e':
    case 'f':
    case 'g':
        append_real(out, s, crt_atof(word));
        break;
    case 's':
        append_string(out, s, word);
        break;
    case 'b':
        append_binary(out, crt_atoi64(word));
        break;
    default:
        // Any other conversion prints the first character of its word.
        if (*word) out += *word;
        break;
    }
}

int report(zemloInterp *interp, const char *format, const char *cmd) {
    return zemloReportError(interp, format, cmd, strcmd::level(interp), strcmd::proc(interp));
}

int build(zemloInterp *interp, int argc, char **argv, std::string &out) {
    std::vector<char> own;
    const char *format = unescaped(argv[1], own);
    // With no value words the format itself is the first value.
    Values vals{argc, argv, argc > 2 ? 2 : 1};
    for (const char *p = format; *p;) {
        if (*p != '%') {
            const char *run_end = strchr(p, '%');
            if (!run_end) run_end = p + strlen(p);
            out.append(p, static_cast<size_t>(run_end - p));
            p = run_end;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            p += 2;
            continue;
        }
        p++;
        Spec s;
        switch (parse_spec(p, vals, s)) {
        case Parsed::end:
            return 0;
        case Parsed::too_long:
            return report(interp, "%s: Format specifier too long at level %i in %s\r\n", argv[0]);
        case Parsed::out_of_range:
            return report(interp, "%s: Width or precision out of range at level %i in %s\r\n", argv[0]);
        case Parsed::ok:
            break;
        }
        if (s.conv == '%') continue;  // after flags or a width: prints nothing, takes no word
        if (!vals.left())
            return zemloReportError(interp, "%s: More format specifiers than arguments (%li > %li) at level %i in %s\r\n",
                                    argv[0], static_cast<long>(vals.next), static_cast<long>(argc - 1),
                                    strcmd::level(interp), strcmd::proc(interp));
        append_conversion(out, s, vals.take());
        if (out.size() > strcmd::kMaxText) return strcmd::too_long(interp, argv[0]);
    }
    return 0;
}

}  // namespace

int zemloFormatText(zemloInterp *interp, int argc, char **argv, std::string &out) {
    out.clear();
    return listcmd::guarded("format string", [&] { return build(interp, argc, argv, out); });
}

int zemloCommandFormat(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    std::string text;
    int rc = zemloFormatText(interp, argc, argv, text);
    if (rc != 0) return rc;
    return strcmd::set_result(interp, text);
}

int zemloCommandPrintf(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    std::string text;
    int rc = zemloFormatText(interp, argc, argv, text);
    if (rc != 0) return rc;
    size_t written = text.empty() ? 0 : fwrite(text.data(), 1, text.size(), stdout);
    return strcmd::set_result_long(interp, static_cast<long>(written));
}
