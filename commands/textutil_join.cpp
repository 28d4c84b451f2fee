// addslash (a trailing path separator), cmp (compare a stretch of two
// texts) and concat (join trimmed words).
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/string_util.h"
#include "commands/text_utilities.h"
#include "engine/core/errors.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/paths.h"

using namespace strcmd;

// A backslash separator is written twice; "/" goes once, through the path
// routine (which leaves an empty text empty).
static std::string with_separator(const std::string &text, char sep) {
    char last = text.empty() ? '\0' : text.back();
    // Either separator at the end is enough, whichever one was asked for.
    if (last == '/' || last == '\\') return text;
    if (sep == '\\') return text + "\\\\";
    if (last == ':') return text + "/";
    // One byte more than the text and its NUL, so the slash fits in place: "dir" gets 5 bytes, and
    // "dir/" with its NUL fills them.
    std::vector<char> buf(text.c_str(), text.c_str() + text.size() + 1);
    buf.push_back('\0');
    add_trailing_slash(buf.data(), '/');
    return buf.data();
}

int zemloCommandAddslash(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    bool var = false;
    char sep = '\\';
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-var") == 0)
            var = true;
        else if (strcmp(argv[i], "-unix") == 0)
            sep = '/';
        else if (strcmp(argv[i], "-separator") == 0 && i + 1 < argc)
            sep = '/';  // takes no value: the next word is read as an option in turn
    }
    // Without -var the word itself is the text and no variable is touched.
    if (!var) return set_result(interp, with_separator(argv[1], sep));
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v || !zemloVarText(v) || !*zemloVarText(v) || v->type != ZEMLO_VT_AUTO) {
        zemloSetResult(interp, "", 0);
        if (v && v->is_constant) return const_refused(interp, argv[0], argv[1]);
        return set_var(interp, argv[1], "");
    }
    // Tested before the store, so a constant keeps its text.
    if (v->is_constant) return const_refused(interp, argv[0], argv[1]);
    std::string text = with_separator(zemloVarText(v), sep);
    store_value(v, text);
    return set_result(interp, text);
}

static bool same_stretch(const char *a, const char *b, size_t n, bool nocase) {
    for (size_t i = 0; i < n; i++) {
        char x = a[i], y = b[i];
        if (nocase ? ascii_tolower(x) != ascii_tolower(y) : x != y) return false;
        // Both texts end here, so they are equal however large n is. If just one ended, the test
        // above has already returned, and neither is read past its NUL.
        if (!x) break;
    }
    return true;
}

int zemloCommandCmp(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool nocase = has_word(argc, argv, 3, "-nocase");
    // -nocase may stand in the place of the start or the length, which then keeps its default.
    const char *start_word = (argc > 3 && strcmp(argv[3], "-nocase") != 0) ? argv[3] : nullptr;
    const char *length_word = (argc > 4 && strcmp(argv[4], "-nocase") != 0) ? argv[4] : nullptr;
    long start = start_word ? crt_atoi(start_word) : 1;
    // Positions count from 1. The default passes, so start_word is not null in the message.
    if (start < 1) {
        zemloReportError(interp, "%s: Bad start index %s at level %i in %s\r\n", argv[0], start_word, level(interp),
                         proc(interp));
        zemloSetResult(interp, "0", 0);
        return 1;
    }
    long length = length_word ? crt_atoi(length_word) : 0;
    if (length_word && length < 1) {
        zemloReportError(interp, "%s: Bad compare length %s at level %i in %s\r\n", argv[0], length_word,
                         level(interp), proc(interp));
        zemloSetResult(interp, "0", 0);
        return 1;
    }
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    // The first operand is a variable's value when one has that name, otherwise the word itself;
    // the second is taken as text.
    std::string first = v ? value_of(v) : argv[1];
    const char *other = argv[2];
    size_t other_len = strlen(other);
    // The default length is taken from the whole first text, before start is applied. With "abc",
    // "bcd" and start 2, n is 3 and "bc" is compared with "bcd", giving 0.
    size_t n = length_word ? static_cast<size_t>(length) : std::min(first.size(), other_len);
    // Keeps the stretch inside the second text; if that is empty, n is 0 and the result is 1.
    if (n > other_len) n = other_len;
    size_t from = static_cast<size_t>(start - 1);
    // A start past the end compares as an empty text.
    const char *a = from < first.size() ? first.c_str() + from : "";
    return set_result(interp, same_stretch(a, other, n, nocase) ? "1" : "0");
}

int zemloCommandConcat(zemloInterp *interp, int argc, char **argv, void *) {
    std::string out;
    for (int i = 1; i < argc; i++) {
        const char *w = argv[i];
        const char *end = w + strlen(w);
        while (*w == ' ' || *w == '\t') w++;
        while (end > w && (end[-1] == ' ' || end[-1] == '\t')) end--;
        // The blank goes in even when the trimmed word is empty: "a", " " and "b" give "a", two
        // blanks and "b".
        if (i > 1) out += ' ';
        out.append(w, static_cast<size_t>(end - w));
    }
    return set_result(interp, out);
}
