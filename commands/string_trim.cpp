// Trimming: the string subcommands trim, trimleft and trimright, and the
// commands trim, trimprefix and trimsuffix.
#include <string.h>

#include <string>
#include <vector>

#include "commands/string_cmd.h"
#include "commands/string_subcommands.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "incw/heapstr.h"
#include "incw/textedit.h"

namespace {

// The values are bits, kBoth being both of them, so trim_word can test each end separately.
enum Ends { kLeft = 1, kRight = 2, kBoth = 3 };

// The trim routines edit their text in place, so they get a writable copy that includes the
// closing NUL. What they leave is read back from the start of the buffer up to its NUL.
std::string trimmed(const std::string &text, const char *set, int ends) {
    std::vector<char> buf(text.c_str(), text.c_str() + text.size() + 1);
    if (ends == kBoth)
        trim_set(buf.data(), set);
    else if (ends == kLeft)
        ltrim_set(buf.data(), set);
    else
        rtrim_set(buf.data(), set);
    return buf.data();
}

// The chars word of the string subcommands: the fourth word when present,
// not empty and not the -var option itself.
// A word trimmed where it stands: the result is the part of it that stays.
int trim_word(zemloInterp *interp, const char *text, const char *set, int ends) {
    // Two offsets close in on the part to keep, and nothing is copied: "  ab " with the set " "
    // ends with from 2 and to 4. The right end goes first, so a text made only of set characters
    // stops at 0 when both ends are trimmed.
    size_t from = 0, to = strlen(text);
    if (*set) {
        if (ends & kRight)
            while (to > 0 && strchr_pos(set, text[to - 1]) > 0) to--;
        if (ends & kLeft)
            while (from < to && strchr_pos(set, text[from]) > 0) from++;
    }
    // A length of 0 tells zemloSetResult to measure up to the NUL, which would bring back the
    // trimmed characters, so an empty outcome takes its own path.
    if (from == to) return strcmd::set_result(interp, std::string());
    zemloSetResult(interp, text + from, static_cast<int>(to - from));
    return 0;
}

int string_trim(zemloInterp *interp, int argc, char **argv, const char *default_set, int ends) {
    // The fourth word is the set unless it is empty or is -var itself: "string trim name -var"
    // uses the default set, "string trim name xy -var" the set "xy".
    const char *set = (argc > 3 && argv[3][0] && strcmp(argv[3], "-var") != 0) ? argv[3] : default_set;
    if (!strcmd::last_is(argc, argv, 4, "-var")) return trim_word(interp, argv[2], set, ends);
    strsub::Operand op = strsub::operand(interp, argc, argv, 4);
    return strsub::finish(interp, op, trimmed(op.text, set, ends));
}

// Compares at most n characters. A text that ends early differs at its NUL, or ends the loop when
// both end there, so neither is read past its end.
bool prefix_equal(const char *a, const char *b, size_t n, bool nocase) {
    for (size_t i = 0; i < n; i++) {
        char x = a[i], y = b[i];
        if (nocase ? fold_upper(x) != fold_upper(y) : x != y) return false;
        if (!x) break;
    }
    return true;
}

// trimprefix and trimsuffix edit a plain variable; anything else is not found.
zemloVar *edited_var(zemloInterp *interp, char **argv) {
    // Failures are reported here, so a caller that gets null only has to return 1.
    zemloVar *v = strcmd::plain_var(interp, argv[1]);
    if (!v)
        zemloReportError(interp, "%s: %s not found at level %i in %s\r\n", argv[0], argv[1], strcmd::level(interp),
                         strcmd::proc(interp));
    else if (v->is_constant)
        strcmd::const_refused(interp, argv[0], argv[1]);
    return (v && !v->is_constant) ? v : nullptr;
}

}  // namespace

namespace strsub {

// The default set of trim includes the tab, while trimleft and trimright remove only spaces unless
// given a set.
int trim(zemloInterp *interp, int argc, char **argv) { return string_trim(interp, argc, argv, " \t", kBoth); }
int trimleft(zemloInterp *interp, int argc, char **argv) { return string_trim(interp, argc, argv, " ", kLeft); }
int trimright(zemloInterp *interp, int argc, char **argv) { return string_trim(interp, argc, argv, " ", kRight); }

}  // namespace strsub

int zemloCommandTrim(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *set = (argc > 2 && argv[2][0] && strcmp(argv[2], "-var") != 0) ? argv[2] : "\t\n\r ";
    if (!strcmd::has_word(argc, argv, 2, "-var")) return strcmd::set_result(interp, trimmed(argv[1], set, kBoth));
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v) return strcmd::var_not_found(interp, argv[0], argv[1]);
    // For a variable of another kind the name itself is trimmed and returned, and nothing is
    // stored.
    if (v->type != ZEMLO_VT_AUTO) return strcmd::set_result(interp, trimmed(argv[1], set, kBoth));
    if (v->is_constant) return strcmd::const_refused(interp, argv[0], argv[1]);
    std::string t = trimmed(strcmd::value_of(v), set, kBoth);
    strcmd::store_value(v, t);
    return strcmd::set_result(interp, t);
}

// The result is the number of characters removed, or 0 when the prefix does not match: "foobar"
// with "foo" leaves "bar" and gives 3.
int zemloCommandTrimprefix(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    zemloVar *v = edited_var(interp, argv);
    if (!v) return 1;
    bool nocase = strcmd::has_word(argc, argv, 3, "-nocase");
    std::string value = strcmd::value_of(v);
    size_t n = strlen(argv[2]);
    if (n == 0 || !prefix_equal(value.c_str(), argv[2], n, nocase)) return strcmd::set_result(interp, "0");
    strcmd::store_value(v, value.substr(n));
    return strcmd::set_result_long(interp, static_cast<long>(n));
}

// The result is the length of what remains, unlike trimprefix: "report.txt" with ".txt" leaves
// "report" and gives 6.
int zemloCommandTrimsuffix(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    zemloVar *v = edited_var(interp, argv);
    if (!v) return 1;
    bool nocase = strcmd::has_word(argc, argv, 3, "-nocase");
    std::string value = strcmd::value_of(v);
    size_t n = strlen(argv[2]);
    // An empty suffix removes nothing, so the full length is what remains.
    if (n == 0) return strcmd::set_result_long(interp, static_cast<long>(value.size()));
    // A value shorter than the suffix is compared whole (and differs).
    size_t at = value.size() > n ? value.size() - n : 0;
    if (!prefix_equal(value.c_str() + at, argv[2], n, nocase)) return strcmd::set_result(interp, "0");
    value.erase(at);
    strcmd::store_value(v, value);
    return strcmd::set_result_long(interp, static_cast<long>(value.size()));
}
