// Case changes and reversal: the string subcommands and the standalone
// tolower and toupper. Case is ASCII only.
#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "commands/string_cmd.h"
#include "commands/string_subcommands.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "incw/heapstr.h"

namespace strsub {

// Picks the text a subcommand works on: the word itself, or with a closing -var the value of the
// variable it names. The subcommand passes the same Operand to finish, which uses op.var to decide
// whether to write back.
Operand operand(zemloInterp *interp, int argc, char **argv, int var_argc) {
    Operand op;
    op.text = argv[2];
    if (strcmd::last_is(argc, argv, var_argc, "-var")) by_name(interp, argv[0], argv[2], op);
    return op;
}

// When plain_var finds nothing, op is left alone and the word itself stays the text. The command
// and variable names are kept for the refusal message in finish.
void by_name(zemloInterp *interp, const char *cmd, const char *name, Operand &op) {
    op.var = strcmd::plain_var(interp, name);
    if (!op.var) return;
    op.text = strcmd::value_of(op.var);
    op.cmd = cmd;
    op.name = name;
}

// The constant test comes before the store, so a refused variable keeps its value. Otherwise the
// new text goes both to the variable, if there is one, and to the result.
int finish(zemloInterp *interp, const Operand &op, const std::string &text) {
    if (op.var && op.var->is_constant) return strcmd::const_refused(interp, op.cmd, op.name);
    if (op.var) strcmd::store_value(op.var, text);
    return strcmd::set_result(interp, text);
}

static std::string lower(std::string s) {
    for (char &c : s) c = ascii_tolower(c);
    return s;
}

static std::string upper(std::string s) {
    for (char &c : s) c = ascii_toupper(c);
    return s;
}

// The case change of a word with no -var: a short text is changed on the
// stack and set as it is, without a string built for it.
static int set_changed_case(zemloInterp *interp, const char *text, bool up) {
    char buf[64];
    const size_t n = strlen(text);
    // A text of exactly 64 bytes still fits, because no closing NUL is written to buf and the
    // length is passed along with it.
    if (n > sizeof buf) return strcmd::set_result(interp, up ? upper(text) : lower(text));
    for (size_t i = 0; i < n; i++) {
        // The unsigned difference tests both ends of the alphabet at once: 'c' gives 99 - 97 = 2
        // and becomes 67, 'C', while 'A' gives 65 - 97, which wraps to a huge number and is left
        // alone.
        const unsigned c = static_cast<unsigned char>(text[i]);
        if (up)
            buf[i] = static_cast<char>(c - 'a' < 26u ? c - 0x20 : c);
        else
            buf[i] = static_cast<char>(c - 'A' < 26u ? c + 0x20 : c);
    }
    return strcmd::set_result_bytes(interp, buf, n);
}

// A letter is a byte whose small and capital forms differ, so bytes outside ASCII count as
// separators in initcaps.
static bool is_alnum_byte(char c) { return (c >= '0' && c <= '9') || ascii_tolower(c) != ascii_toupper(c); }

int tolower_text(zemloInterp *interp, int argc, char **argv) {
    // The one subcommand whose -var stands before the name.
    if (argc >= 4 && strcmp(argv[2], "-var") == 0) {
        Operand op;
        op.text = argv[3];
        by_name(interp, argv[0], argv[3], op);
        return finish(interp, op, lower(op.text));
    }
    return set_changed_case(interp, argv[2], false);
}

int toupper_text(zemloInterp *interp, int argc, char **argv) {
    // Without -var there is no variable to write back, so the short path does the work and finish
    // is not needed.
    if (!strcmd::last_is(argc, argv, 4, "-var")) return set_changed_case(interp, argv[2], true);
    Operand op = operand(interp, argc, argv, 4);
    return finish(interp, op, upper(op.text));
}

int totitle(zemloInterp *interp, int argc, char **argv) {
    Operand op = operand(interp, argc, argv, 4);
    std::string t = lower(op.text);
    // Everything is small by now, and the first byte that is not white space is raised: "  hELLO
    // wORLD" gives "  Hello world".
    for (char &c : t)
        if (!isspace(static_cast<unsigned char>(c))) {
            c = ascii_toupper(c);
            // The search ends here even if that byte is no letter, so "1ST" gives "1st".
            break;
        }
    return finish(interp, op, t);
}

int initcaps(zemloInterp *interp, int argc, char **argv) {
    Operand op = operand(interp, argc, argv, 4);
    std::string t = lower(op.text);
    // A byte is raised at the start or after anything that is neither letter nor digit: "o'neil
    // 2ND" gives "O'Neil 2nd", where the n after 2 stays small.
    for (size_t i = 0; i < t.size(); i++)
        if (i == 0 || !is_alnum_byte(t[i - 1])) t[i] = ascii_toupper(t[i]);
    return finish(interp, op, t);
}

int reverse(zemloInterp *interp, int argc, char **argv) {
    Operand op = operand(interp, argc, argv, 4);
    std::string t = op.text;
    // The order of single bytes is turned round, not that of multibyte characters.
    std::reverse(t.begin(), t.end());
    return finish(interp, op, t);
}

}  // namespace strsub

// The text is the first word here, and -var is not looked for.
int zemloCommandTolower(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return strsub::set_changed_case(interp, argv[1], false);
}

int zemloCommandToupper(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return strsub::set_changed_case(interp, argv[1], true);
}
