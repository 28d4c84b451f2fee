// String subcommands that test or measure a text, pick one character of it
// or repeat its first character.
#include <string.h>

#include <string>

#include "commands/string_subcommands.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "incw/crt_numbers.h"
#include "incw/texttest.h"

namespace strsub {

int isempty(zemloInterp *interp, int argc, char **argv) {
    return strcmd::set_result(interp, operand(interp, argc, argv, 4).text.empty() ? "1" : "0");
}

int length(zemloInterp *interp, int argc, char **argv) {
    // The word itself is measured where it stands: a long text is not copied.
    if (!strcmd::last_is(argc, argv, 4, "-var"))
        return strcmd::set_result_long(interp, static_cast<long>(strcmd::word_length(interp, argv, 2)));
    return strcmd::set_result_long(interp, static_cast<long>(strlen(operand(interp, argc, argv, 4).text.c_str())));
}

int is_alpha(zemloInterp *interp, int argc, char **argv) {
    return strcmd::set_result(interp, is_all_alpha(operand(interp, argc, argv, 4).text.c_str()) ? "1" : "0");
}

int is_alnum(zemloInterp *interp, int argc, char **argv) {
    return strcmd::set_result(interp, is_all_alnum(operand(interp, argc, argv, 4).text.c_str()) ? "1" : "0");
}

int equal(zemloInterp *interp, int argc, char **argv) {
    Operand op = operand(interp, argc, argv, 5);
    return strcmd::set_result(interp, strcmp(op.text.c_str(), argv[3]) == 0 ? "1" : "0");
}

int index(zemloInterp *interp, int argc, char **argv) {
    // The word itself unless -var names a variable: no copy of it is made.
    const bool by_var = strcmd::last_is(argc, argv, 5, "-var");
    Operand op;
    if (by_var) op = operand(interp, argc, argv, 5);
    const char *text = by_var ? op.text.c_str() : argv[2];
    const size_t n = by_var ? op.text.size() : strcmd::word_length(interp, argv, 2);
    long pos = crt_atol(argv[3]);
    if (pos < 0 || static_cast<size_t>(pos) >= n)
        return zemloReportError(interp, "%s %s: Invalid argument at level %i in %s\r\n", argv[0], argv[1],
                                strcmd::level(interp), strcmd::proc(interp));
    return strcmd::set_result_bytes(interp, text + pos, 1);
}

int repeat(zemloInterp *interp, int argc, char **argv) {
    char c = argv[2][0];
    long count = argc > 3 ? crt_atol(argv[3]) : 1;
    if (count < 1 || c == '\0') return strcmd::set_result(interp, "");
    // The separator is kept apart from the words, which the new result must not overlap.
    const std::string sep = argc > 4 ? argv[4] : "";
    const size_t seplen = sep.size();
    // count - 1 separators between count copies.
    unsigned long long total = static_cast<unsigned long long>(count) +
                               static_cast<unsigned long long>(count - 1) * seplen;
    if (total > strcmd::kMaxText) return strcmd::too_long(interp, argv[0]);
    // Built in the result itself: a second copy would double the peak.
    char *out = zemloResultBuffer(interp, static_cast<size_t>(total));
    if (!out) return zemloReportNoMemory(interp, argv[0]);
    if (seplen == 0) {
        memset(out, c, static_cast<size_t>(count));
        return 0;
    }
    for (long i = 0; i < count; i++) {
        if (i) {
            memcpy(out, sep.data(), seplen);
            out += seplen;
        }
        *out++ = c;
    }
    return 0;
}

}  // namespace strsub
