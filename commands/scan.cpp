// scan: reads fields out of a text by a C-like format. The scanner is our
// own: every conversion reads within the input it is given, and no part of
// the script's format reaches the C library's scanning.
#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/format.h"
#include "commands/lists_util.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/eval/setvar.h"
#include "engine/vars/variables.h"
#include "incw/hexbytes.h"
#include "incw/numtext.h"
#include "incw/radix.h"

namespace {

// Characters that end a specification. `b` and `q` are none of them: they
// are conversions only as the last character of the format.
const char kConversions[] = "%cdefgiosxnCSX";

// The value buffer of a field: longer texts are cut.
constexpr size_t kValueMax = 63;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

enum Size { kDefault, kShort, kLong, kWide };

struct ScanSpec {
    std::string text;       // "%..." as written
    char conv = 0;
    bool suppress = false;  // `*` after the `%`: read, but assign nothing
    bool bad_shape = false; // starts with '-' or holds a '.' after the `*`
    bool malformed = false; // more than [*][width][size] before the conversion
    size_t width = 0;       // 0 when none
    bool zero_pad = false;  // the width was written with a leading 0
    Size size = kDefault;
};

// The specification at f (on its '%'); f moves past it.
ScanSpec read_spec(const char *&f) {
    ScanSpec s;
    const char *start = f++;
    while (*f && !strchr(kConversions, *f)) f++;
    if (*f) f++;
    s.text.assign(start, static_cast<size_t>(f - start));
    s.conv = s.text.back();
    // Between the '%' and the conversion character.
    std::string body = s.text.substr(1, s.text.size() >= 2 ? s.text.size() - 2 : 0);
    size_t i = 0;
    if (i < body.size() && body[i] == '*') {
        s.suppress = true;
        i++;
    }
    s.bad_shape = (i < body.size() && body[i] == '-') || body.find('.') != std::string::npos;
    s.zero_pad = i < body.size() && body[i] == '0';
    for (; i < body.size() && is_digit(body[i]); i++)
        if (s.width <= ZEMLO_FORMAT_FIELD_MAX) s.width = s.width * 10 + static_cast<size_t>(body[i] - '0');
    std::string rest = body.substr(i);
    if (rest == "h")
        s.size = kShort;
    else if (rest == "l" || rest == "L")
        s.size = rest == "l" ? kLong : kWide;
    else if (rest == "ll" || rest == "I64")
        s.size = kWide;
    else if (!rest.empty())
        s.malformed = true;
    return s;
}

// An integer kept at the size its conversion's modifier names.
int64_t narrow(uint64_t v, Size size) {
    switch (size) {
    case kShort:
        return static_cast<int16_t>(static_cast<uint16_t>(v));
    case kWide:
        return static_cast<int64_t>(v);
    default:
        return static_cast<int32_t>(static_cast<uint32_t>(v));
    }
}

int digit_in_base(char c, int base) {
    int d = hex_digit_value(static_cast<unsigned char>(c));
    return (d >= 0 && d < base) ? d : -1;
}

// An optional sign and digits of the base within n characters of p; with
// base 0 the prefix decides (0x hexadecimal, 0 octal, else decimal) and with
// base 16 a 0x prefix is allowed. Wraps on overflow.
bool read_integer(const char *p, size_t n, int base, uint64_t &out) {
    size_t i = 0;
    bool neg = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) neg = p[i++] == '-';
    bool hex_prefix = i + 1 < n && p[i] == '0' && (p[i + 1] == 'x' || p[i + 1] == 'X');
    if ((base == 0 || base == 16) && hex_prefix) {
        base = 16;
        i += 2;
        if (i >= n || digit_in_base(p[i], 16) < 0) {
            out = 0;  // "0x" alone reads as its 0
            return true;
        }
    } else if (base == 0) {
        base = (i < n && p[i] == '0') ? 8 : 10;
    }
    uint64_t v = 0;
    size_t first = i;
    for (int d; i < n && (d = digit_in_base(p[i], base)) >= 0; i++)
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (i == first) return false;
    out = neg ? 0 - v : v;
    return true;
}

// A decimal real within n characters of p: sign, digits, point, digits and
// an exponent that has digits.
bool read_real(const char *p, size_t n, double &out) {
    size_t i = 0;
    if (i < n && (p[i] == '+' || p[i] == '-')) i++;
    size_t digits = 0;
    for (; i < n && is_digit(p[i]); i++) digits++;
    if (i < n && p[i] == '.')
        for (i++; i < n && is_digit(p[i]); i++) digits++;
    if (digits == 0) return false;
    if (i < n && (p[i] == 'e' || p[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (p[j] == '+' || p[j] == '-')) j++;
        if (j < n && is_digit(p[j])) {
            while (j < n && is_digit(p[j])) j++;
            i = j;
        }
    }
    out = strtod(std::string(p, i).c_str(), nullptr);
    return true;
}

// Characters up to the next blank or tab, or to the end.
size_t to_blank(const char *p) {
    size_t n = 0;
    while (p[n] && !is_blank(p[n])) n++;
    return n;
}

size_t limit(size_t available, size_t width) { return (width > 0 && width < available) ? width : available; }

std::string print_real(double v, const ScanSpec &s) {
    char buf[kValueMax + 1];
    if (!isfinite(v)) {
        format_real(buf, sizeof buf, v, 6);
        return buf;
    }
    if (s.width > 0) {
        int w = static_cast<int>(s.width > kValueMax ? kValueMax : s.width);
        snprintf(buf, sizeof buf, "%*.*f", w, w, v);
        const char *point = strchr(buf, '.');
        if (point && point - buf < w) buf[w] = '\0';
        return buf;
    }
    snprintf(buf, sizeof buf, s.conv == 'g' ? "%g" : "%f", v);
    return buf;
}

std::string print_decimal(int64_t v, const ScanSpec &s) {
    char buf[kValueMax + 1];
    int w = static_cast<int>(s.width > kValueMax ? kValueMax : s.width);
    snprintf(buf, sizeof buf, s.zero_pad ? "%0*" PRId64 : "%*" PRId64, w, v);
    return buf;
}

std::string print_int(int64_t v) {
    char buf[24];
    snprintf(buf, sizeof buf, "%" PRId64, v);
    return buf;
}

class Scanner {
public:
    Scanner(zemloInterp *interp, int argc, char **argv) : interp_(interp), argc_(argc), argv_(argv), in_(argv[1]) {}

    int run();

private:
    enum Step { kGoOn, kDone, kFailed };

    Step conversion(const ScanSpec &s);
    Step field(const std::string &text);
    void advance(size_t n) {
        in_ += n;
        consumed_ += static_cast<long>(n);
    }
    void skip_blanks() {
        while (is_blank(*in_)) advance(1);
    }
    bool reads_input(char c) const { return strchr("bcdixXofgs", c) != nullptr; }
    bool checked(char c) const { return strchr("dixXofgs", c) != nullptr; }
    int fail(const char *format, const char *spec) {
        zemloReportError(interp_, format, argv_[0], spec, strcmd::level(interp_), strcmd::proc(interp_));
        return 1;
    }

    zemloInterp *interp_;
    int argc_;
    char **argv_;
    const char *in_;
    int next_var_ = 3;
    long fields_ = 0;
    long consumed_ = 0;
    bool result_set_ = false;
};

// A field goes to the next variable word; with none left it is the result.
Scanner::Step Scanner::field(const std::string &text) {
    if (next_var_ >= argc_) {
        zemloSetResult(interp_, text.c_str(), 0);
        result_set_ = true;
        return kDone;
    }
    // As `set` stores it: array elements included, constants refused.
    if (zemloSetOrGetVar(interp_, argv_[next_var_], text.c_str(), 1) != 0) return kFailed;
    next_var_++;
    fields_++;
    return kGoOn;
}

Scanner::Step Scanner::conversion(const ScanSpec &s) {
    const char c = s.conv;
    if (c == '%' || c == 'q') return kGoOn;
    if (c == 'n') {
        if (s.suppress) return kGoOn;
        if (next_var_ >= argc_) {
            fields_++;
            return kDone;
        }
        return field(print_int(consumed_));
    }
    if (!reads_input(c)) {
        zemloReportError(interp_, "scan: Unhandled specifier %%%c at level %i in %s\r\n", c, strcmd::level(interp_),
                         strcmd::proc(interp_));
        return kFailed;
    }
    if ((checked(c) && s.bad_shape) || (c == 'c' && (s.bad_shape || s.width > 0 || s.zero_pad))) {
        fail("%s: Invalid format specifier '%s' at level %i in %s\r\n", s.text.c_str());
        return kFailed;
    }
    skip_blanks();
    if (!*in_) {
        fail("%s: String exhausted at '%s' at level %i in %s\r\n", s.text.c_str());
        return kFailed;
    }
    if (s.malformed) return kGoOn;  // no value is read; the conversion is passed over
    const size_t rest = strlen(in_);
    std::string text;
    size_t used = 0;
    switch (c) {
    case 'b': {
        while (used < 64 && (in_[used] == '0' || in_[used] == '1')) used++;
        char buf[24];
        snprintf(buf, sizeof buf, "%" PRIu64, static_cast<uint64_t>(bin_to_int64(std::string(in_, used).c_str())));
        text = buf;
        break;
    }
    case 'c':
        text = print_int(static_cast<signed char>(*in_));
        used = 1;
        break;
    case 'd': {
        size_t run = 0;
        while (run < 64 && (in_[run] == '+' || in_[run] == '-')) run++;
        while (run < 64 && is_digit(in_[run])) run++;
        uint64_t v;
        if (!read_integer(in_, limit(run, s.width), 10, v)) return kGoOn;
        text = print_decimal(narrow(v, s.size), s);
        used = run;
        break;
    }
    case 'i':
    case 'x':
    case 'X':
    case 'o': {
        size_t span = s.width > 0 ? limit(rest, s.width) : to_blank(in_);
        uint64_t v;
        if (!read_integer(in_, span, c == 'i' ? 0 : (c == 'o' ? 8 : 16), v)) return kGoOn;
        text = print_int(narrow(v, s.size));
        used = span;
        break;
    }
    case 'f':
    case 'g': {
        double v;
        if (!read_real(in_, limit(rest, s.width), v)) return kGoOn;
        if (s.size == kDefault || s.size == kShort) v = static_cast<float>(v);
        text = print_real(v, s);
        used = to_blank(in_);
        break;
    }
    case 's': {
        size_t lead = 0;
        while (is_space(in_[lead])) lead++;
        size_t n = 0;
        while (in_[lead + n] && !is_space(in_[lead + n])) n++;
        if (n == 0) return kGoOn;
        n = limit(n, s.width);
        text.assign(in_ + lead, n);
        size_t blank = to_blank(in_);
        used = in_[blank] ? blank : lead + n;
        break;
    }
    }
    advance(used);
    if (s.suppress) return kGoOn;
    return field(text);
}

int Scanner::run() {
    skip_blanks();
    for (const char *f = argv_[2]; *f;) {
        if (*f != '%') {
            consumed_++;
            if (*in_ == *f) in_++;
            f++;
            continue;
        }
        ScanSpec s = read_spec(f);
        Step step = conversion(s);
        if (step == kFailed) return 1;
        if (step == kDone) break;
    }
    if (!result_set_) strcmd::set_result_long(interp_, fields_);
    return 0;
}

}  // namespace

int zemloCommandScan(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    return listcmd::guarded("zemloCommandScan", [&] { return Scanner(interp, argc, argv).run(); });
}
