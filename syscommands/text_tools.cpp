// tab, filter, content and sc: small text commands that sit with the raw
// memory ones.
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/core/value_limits.h"
#include "engine/eval/escapes.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/texttest.h"
#include "syscommands/raw_memory.h"

namespace {

// Makes blanks, keeps or drops characters, cuts out the text between two delimiters and compares
// two texts. Options are found by scanning the words after the fixed ones, so they may come in any
// order. With -var, filter and content take their text from a variable. filter only reads it, but
// content writes the decoded text back into a variable that is not constant. The answer goes into
// the interpreter's result, and sc can also print where the texts differ.
int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

void set_result(zemloInterp *interp, const std::string &text) {
    zemloSetResult(interp, text.c_str(), static_cast<int>(text.size()));
}

bool has_word(int argc, char **argv, int from, const char *w) {
    for (int i = from; i < argc; i++)
        if (argv[i] && strcmp(argv[i], w) == 0) return true;
    return false;
}

// Maps ASCII letters only, 'Q' to 'q'; every other byte stays as it is, whatever the locale.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int not_found(zemloInterp *interp, char **argv, const char *name) {
    return zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", argv[0], name, level(interp),
                            zemloProcName(interp));
}

// Decodes backslash sequences of a copy of text.
std::string unescaped(const char *text) {
    std::string s = text ? text : "";
    // The decoder edits a null-terminated buffer in place. The added null means &s[0] is a valid,
    // terminated buffer even for empty text.
    s.push_back('\0');
    zemloUnescapeCrLfTab(&s[0]);
    // Decoding can shorten the text, so the string is cut at its first null, which also drops the
    // one added above.
    s.resize(strlen(s.c_str()));
    return s;
}

// The text between o and its match; the word itself when nothing is enclosed.
std::string between(const std::string &text, char o, char c, const std::string &word) {
    size_t at = text.find(o);
    if (at == std::string::npos || o == '\0') return word;
    if (strchr("[]{}()", o)) {
        // The match length counts both brackets, hence the minus 2. In "x(ab)y" the bracket is at
        // 1 and m is 4, so two characters from 2 are taken: "ab". A length of 2 is an empty pair
        // and gives the word, as does a missing match.
        int m = match_bracket(text.c_str() + at, o, c);
        if (m <= 2) return word;
        return text.substr(at + 1, static_cast<size_t>(m) - 2);
    }
    // Other delimiters need no pairing: the first closing character after the opener ends the
    // text. For "a|bc|d" with '|' twice, at is 1 and close is 4, which gives "bc".
    size_t close = c ? text.find(c, at + 1) : std::string::npos;
    if (close == std::string::npos) return word;
    return text.substr(at + 1, close - at - 1);
}

// pos counts from 1, while a and b already point at the differing characters. With expand, up to
// 20 characters from there on are shown instead of one.
void print_mismatch(const char *cmd, long pos, const char *a, const char *b, bool expand) {
    if (expand)
        printf("%s: Mismatch at char %li, '%.20s'... != '%.20s'...\r\n", cmd, pos, a, b);
    else
        printf("%s: Mismatch at char %li, '%c' != '%c'\r\n", cmd, pos, *a, *b);
}

}  // namespace

int zemloCommandTab(zemloInterp *interp, int argc, char **argv, void *) {
    int n = argc > 1 ? crt_atoi(argv[1]) : 1;
    // Zero, a negative number or a word that is no number still gives one blank.
    if (n < 1) n = 1;
    if (static_cast<size_t>(n) > ZEMLO_VALUE_MAX) return zemloReportTooLong(interp, argv[0]);
    // The blanks are written straight into the result's own buffer, so no set_result call follows
    // and nothing is freed here.
    char *blanks = zemloResultBuffer(interp, static_cast<size_t>(n));
    if (!blanks) return zemloReportNoMemory(interp, argv[0]);
    memset(blanks, ' ', static_cast<size_t>(n));
    return 0;
}

int zemloCommandFilter(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    // The scan starts at word 3, so a text or character set that reads "-nocase" is still taken as
    // data.
    bool exclude = has_word(argc, argv, 3, "-exclude"), nocase = has_word(argc, argv, 3, "-nocase");
    std::string text = argv[1] ? argv[1] : "";
    if (has_word(argc, argv, 3, "-var")) {
        zemloVar *v = zemloGetVar(interp, argv[1], -1);
        if (!v) return not_found(interp, argv, argv[1]);
        text = zemloVarText(v) ? zemloVarText(v) : "";
    }
    std::string set = argv[2] ? argv[2] : "", out;
    if (nocase)
        for (char &c : set) c = fold(c);
    for (char c : text) {
        bool member = set.find(nocase ? fold(c) : c) != std::string::npos;
        // Only the comparison is folded; the output keeps its case. "Hello" with set "L" and
        // -nocase gives "ll", and with -exclude as well "Heo". An empty set keeps nothing, or
        // everything with -exclude.
        if (member != exclude) out += c;
    }
    set_result(interp, out);
    return 0;
}

int zemloCommandContent(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    const char *var = nullptr;
    // The bound needs a word after -var, so a trailing -var is ignored and argv[1] stays the text.
    // With several, the last one counts.
    for (int i = 4; i + 1 < argc; i++)
        if (argv[i] && strcmp(argv[i], "-var") == 0) var = argv[i + 1];
    std::string word = argv[1] ? argv[1] : "";
    std::string text;
    if (var) {
        zemloVar *v = zemloGetVar(interp, var, -1);
        if (!v) return not_found(interp, argv, var);
        if (zemloVarText(v) && v->is_constant) {
            text = unescaped(zemloVarText(v));  // a constant is read, never decoded in place
        } else if (zemloVarText(v)) {
            char *stored = zemloVarWritableText(v);
            zemloUnescapeCrLfTab(stored);  // decoding edits the stored value, as for a word
            // The text was changed directly in its buffer, so the variable's bookkeeping is
            // brought up to date here: the edit first, then the length, then the linked variables.
            zemloVarTextEdited(v);
            // Only a plain value's length counts its bytes; a pointer's or field's
            // length bounds what it reaches and stays.
            if (v->type == ZEMLO_VT_AUTO && !v->is_pointer) zemloSetByteLength(v, static_cast<int32_t>(strlen(stored)));
            zemloPropagateLinks(v);
            text = zemloVarText(v);
        }
    } else {
        // Here the fallback word is decoded along with the text. In the -var case the fallback
        // stays argv[1] as it was given.
        word = unescaped(word.c_str());
        text = word;
    }
    // Delimiters are decoded too, so one can be written as a backslash sequence. Only the first
    // character of each counts.
    std::string open = unescaped(argv[2]), close = unescaped(argv[3]);
    // One character cannot hold a pair of delimiters, so the result is empty here and not the
    // fallback word.
    if (text.size() <= 1) {
        set_result(interp, "");
        return 0;
    }
    set_result(interp, between(text, open.empty() ? '\0' : open[0], close.empty() ? '\0' : close[0], word));
    return 0;
}

int zemloCommandSc(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool nocase = has_word(argc, argv, 3, "-nocase"), verbose = has_word(argc, argv, 3, "-verbose"),
         expand = has_word(argc, argv, 3, "-expand");
    const char *a = argv[1] ? argv[1] : "", *b = argv[2] ? argv[2] : "";
    long i = 0;
    // Stops at the first difference or at the end of the shorter text, so i is the length of the
    // common start.
    while (a[i] && b[i]) {
        if (nocase ? fold(a[i]) != fold(b[i]) : a[i] != b[i]) {
            if (verbose) print_mismatch(argv[0], i + 1, a + i, b + i, expand);
            set_result(interp, std::to_string(i + 1));
            return 0;
        }
        i++;
    }
    if (!a[i] && !b[i]) {
        if (verbose) printf("%s: Strings match at length %li\r\n", argv[0], i);
        set_result(interp, "0");
        return 0;
    }
    if (verbose) {
        printf("%s: String length mismatch: ", argv[0]);
        if (a[i])
            printf("lvalue > rvalue, remaining '%.30s'...\r\n", a + i);
        else
            printf("lvalue < rvalue, remaining '%.30s'...\r\n", b + i);
    }
    // One text is the start of the other. The result is the position of the first extra character:
    // "ab" against "abcd" ends with i at 2 and gives 3, so 0 is left to mean equal.
    set_result(interp, std::to_string(i + 1));
    return 0;
}
