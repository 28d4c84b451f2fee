// Taking part of a text: left, right, mids, and the commands match, trunc
// and len.
#include <string.h>

#include <string>

#include "commands/string_cmd.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "incw/crt_numbers.h"
#include "incw/numsyntax.h"
#include "incw/texttest.h"

using namespace strcmd;

// left and right: -var counts only as the last of four or more words; any
// other word there makes the text empty.
static bool end_text(zemloInterp *interp, int argc, char **argv, std::string &text) {
    // Three words are enough for a call, and then this word is the text; it is replaced below only
    // when -var asks for a value.
    text = argv[1];
    if (argc < 4) return true;
    if (strcmp(argv[argc - 1], "-var") != 0) return false;
    text = value_or_word(interp, argv[1]);
    return true;
}

int zemloCommandLeft(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    std::string text;
    if (!end_text(interp, argc, argv, text)) return set_result(interp, "");
    long count = crt_atol(argv[2]);
    // This must come before the cast: a negative count would become a huge size_t and give the
    // whole text.
    if (count < 1) return set_result(interp, "");
    // substr stops at the end of the text, so a count beyond it gives all of it; "hello" with 2
    // gives "he".
    return set_result(interp, text.substr(0, static_cast<size_t>(count)));
}

int zemloCommandRight(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    std::string text;
    if (!end_text(interp, argc, argv, text)) return set_result(interp, "");
    long count = crt_atol(argv[2]);
    if (count < 0) count = 0;
    // The count is held to the size so that the subtraction below can't wrap. "hello" with 2
    // starts at 5 - 2 = 3 and gives "lo"; a count of 0 starts at the very end and gives the empty
    // text.
    size_t n = static_cast<size_t>(count) < text.size() ? static_cast<size_t>(count) : text.size();
    return set_result(interp, text.substr(text.size() - n));
}

int zemloCommandMids(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool var = strcmp(argv[argc - 1], "-var") == 0;
    // A closing -var is left out of the words, so it is not read as the count in a call that gives
    // only a start.
    int words = var ? argc - 1 : argc;
    std::string text = var ? value_or_word(interp, argv[1]) : argv[1];
    // An empty text is an error here, while left and right just return it.
    if (text.empty())
        return zemloReportError(interp, "%s %s: Improper argument at level %i in %s\r\n", argv[0], argv[1],
                                level(interp), proc(interp));
    long n = static_cast<long>(text.size());
    long start = crt_atol(argv[2]);
    // Positions count from 1, and a lower start means the first byte.
    if (start < 1) start = 1;
    // Past this test at least one byte is available, so start - 1 is a valid offset.
    if (start > n) return set_result(interp, "");
    long available = n - start + 1;
    long count = words > 3 ? crt_atol(argv[3]) : available;
    if (count < 0) count = 0;
    // "hello" with start 2 and count 10 has 5 - 2 + 1 = 4 bytes available and gives "ello".
    if (count > available) count = available;
    return set_result(interp, text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

int zemloCommandMatch(zemloInterp *interp, int argc, char **argv, void *) {
    // 0 stands for no pattern yet, which is free to use because argv[0] is the command.
    int pattern = 0;
    bool nocase = false;
    for (int i = 1; i < argc; i++) {
        // The first word not beginning with '-' is the pattern, and the word right after it is the
        // text, which may itself begin with '-'.
        if (!pattern && argv[i][0] != '-') {
            pattern = i;
            continue;
        }
        // The scan goes on past the pattern, so -nocase may also follow the text.
        if (strcmp(argv[i], "-nocase") == 0) nocase = true;
    }
    if (!pattern || pattern + 1 >= argc) return zemloArityError(interp, argc, argv);
    return set_result(interp, wildcard_match(argv[pattern + 1], argv[pattern], nocase ? 1 : 0) ? "1" : "0");
}

int zemloCommandTrunc(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *number = argv[1];
    // The number is checked but then handled as text, so its digits are kept as they were written.
    if (!is_decimal(number) && !is_integer(number))
        return zemloReportError(interp, "%s: Expected real number. Got %s at level %i in %s\r\n", argv[0], number,
                                level(interp), proc(interp));
    const char *point = strchr(number, '.');
    // A number without a point has nothing to drop and comes back whole.
    if (!point) return set_result(interp, number);
    long places = crt_atol(argv[2]);
    if (places < 0) places = 0;
    // No rounding: digits past the places are dropped; 0 places keep the point.
    size_t keep = static_cast<size_t>(point - number) + 1;
    // Missing places are not filled with zeros. "3.14159" with 2 keeps 2 + 2 = 4 characters,
    // "3.14"; "2.5" with 4 has one digit after the point and stays "2.5".
    size_t after = strlen(point + 1);
    keep += static_cast<size_t>(places) < after ? static_cast<size_t>(places) : after;
    return set_result(interp, std::string(number, keep));
}

int zemloCommandLen(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return set_result_long(interp, static_cast<long>(strlen(argv[1])));
}
