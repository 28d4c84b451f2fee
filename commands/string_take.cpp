// Taking characters from a text (index, lastchar, extract, chomp) and
// counting characters of a set.
#include <string.h>

#include <string>

#include "commands/string_search.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/core/value_limits.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/texttest.h"

using namespace strcmd;

// Positions start at 0, so position 1 of "abc" gives "b". A negative position counts as 0 and one
// past the end gives an empty result, not an error.
int zemloCommandIndex(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    try {
        long pos = crt_atol(argv[2]);
        if (pos < 0) pos = 0;
        std::string text = argv[1];
        if (has_word(argc, argv, 3, "-var")) {
            // The word itself only when no such variable exists.
            zemloVar *v = zemloGetVar(interp, argv[1], -1);
            // A variable that is not of the plain kind counts as empty text, so every position in
            // it gives an empty result.
            if (v) text = v->type == ZEMLO_VT_AUTO ? value_of(v) : "";
        }
        if (static_cast<size_t>(pos) >= text.size()) return set_result(interp, "");
        return set_result(interp, text.substr(static_cast<size_t>(pos), 1));
    } catch (...) {
        zemloPassOnNoMemory();
        zemloReportException("zemloCommandIndex", nullptr);
        return 1;
    }
}

// The length test keeps n - 1 from wrapping around on an empty word, which gives an empty result.
int zemloCommandLastchar(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    size_t n = strlen(argv[1]);
    return set_result(interp, n ? std::string(1, argv[1][n - 1]) : std::string());
}

// Returns the unbroken run of characters from the set argv[2] that starts exactly at the offset;
// it does not search ahead for one. With the set "0123456789", the text "123abc" gives "123", and
// with -offset 3 it gives the fallback.
int zemloCommandExtract(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool var = false, nocase = false;
    long offset = 0;
    // Options may come in any order and unknown words are passed over. An -offset with no word
    // after it is ignored too.
    for (int i = 3; i < argc; i++) {
        if (strcmp(argv[i], "-var") == 0)
            var = true;
        else if (strcmp(argv[i], "-nocase") == 0)
            nocase = true;
        else if (strcmp(argv[i], "-offset") == 0 && i + 1 < argc)
            offset = crt_atol(argv[++i]);
    }
    // The fallback must be the fourth word and must not begin with '-', or it is taken for an
    // option and the fallback is empty.
    const char *fallback = (argc > 3 && argv[3][0] != '-') ? argv[3] : "";
    std::string text = argv[1];
    if (var) {
        zemloVar *v = zemloGetVar(interp, argv[1], -1);
        if (!v) return var_not_found(interp, argv[0], argv[1]);
        text = v->type == ZEMLO_VT_AUTO ? value_of(v) : "";
    }
    // The offset is held within 0 and the text's length, so an offset past the end finds an empty
    // run and substr cannot throw.
    size_t from = offset < 0 ? 0 : static_cast<size_t>(offset);
    if (from > text.size()) from = text.size();
    const char *chars = argv[2];
    size_t end = from;
    while (end < text.size()) {
        // The cast keeps bytes above 127 from turning into negative values where char is signed.
        int c = static_cast<unsigned char>(text[end]);
        if (!(nocase ? strchr_pos_nocase(chars, c) : strchr_pos(chars, c))) break;
        end++;
    }
    if (end == from) return set_result(interp, fallback);
    return set_result(interp, text.substr(from, end - from));
}

static bool is_chomp_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Takes the next word, or the first count characters, from the front of a variable and returns it.
// The taken part is removed from the variable unless -leave is given, so repeated calls walk
// through a text word by word.
int zemloCommandChomp(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v || v->type != ZEMLO_VT_AUTO || v->is_constant) {
        zemloReportError(interp, "%s: Variable '%s' is invalid at level %i in %s\r\n", argv[0], argv[1],
                         level(interp), proc(interp));
        zemloSetResult(interp, "", 0);
        return 1;
    }
    long count = argc > 2 ? crt_atol(argv[2]) : 0;
    // The search starts at argv[2], so -leave may stand there without a count before it.
    bool leave = has_word(argc, argv, 2, "-leave");
    std::string value = value_of(v);
    if (value.empty()) return set_result(interp, "");
    bool changed = false;
    // With "  one two" the two leading spaces go first, count becomes 3, "one" is returned and "
    // two" stays in the variable. The next call strips that space in turn.
    if (count == 0) {
        // The leading white space goes from the value itself, -leave or not.
        size_t lead = 0;
        while (lead < value.size() && is_chomp_space(value[lead])) lead++;
        if (lead) {
            value.erase(0, lead);
            changed = true;
        }
        size_t word = 0;
        while (word < value.size() && !is_chomp_space(value[word])) word++;
        count = static_cast<long>(word);
    }
    // A negative count, or one larger than the value, takes all of it. A value of white space
    // alone is empty by now, so count stays 0 and the result is empty.
    if (count <= 0 || static_cast<size_t>(count) > value.size()) count = static_cast<long>(value.size());
    std::string taken = value.substr(0, static_cast<size_t>(count));
    if (!leave && count > 0) {
        value.erase(0, static_cast<size_t>(count));
        changed = true;
    }
    // The variable is written once, after both possible cuts, and not at all when nothing was
    // removed.
    if (changed) store_value(v, value);
    return set_result(interp, taken);
}

int zemloCommandCharcount(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool nocase = argc > 3 && strcmp(argv[3], "-nocase") == 0;
    return set_result_long(interp, nocase ? count_set_chars_nocase(argv[1], argv[2])
                                          : count_set_chars(argv[1], argv[2]));
}
