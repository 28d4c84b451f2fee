// is_null, is_numeric, is_mod, is_empty, is_set, is_const, is_static,
// is_pointer, is_proc and the eight character classes. They read variable
// records and command entries and change nothing.
#include "commands/predicates.h"

#include <string.h>

#include <string>

#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/eval/eval.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"
#include "incw/numsyntax.h"
#include "incw/stack.h"

namespace {

// Answers yes or no questions about words, variables and commands with the text 1 or 0. The
// verdicts pass through one helper that sets the result and returns 0, so a "no" is an ordinary
// success and not an error. A name with an opening parenthesis is resolved as an array element,
// and other names go to the variable lookup. The character class commands share one handler that
// picks its test from a table by the name it was called with.
int answer(zemloInterp *interp, bool yes) {
    zemloSetResult(interp, yes ? "1" : "0", 1);
    return 0;
}

bool is_element_ref(const char *name) { return strchr(name, '(') != nullptr; }

// These tests compare plain ASCII ranges, so the C locale has no influence and bytes above 127
// belong to no class.
bool is_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_alpha(unsigned char c) { return is_upper(c) || is_lower(c); }
bool is_alnum(unsigned char c) { return is_alpha(c) || is_digit(c); }
bool is_xdigit(unsigned char c) { return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
bool is_space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
// Codes 33 to 126 are the visible ASCII characters, so the space at 32 is not punctuation.
bool is_punct(unsigned char c) { return c >= 33 && c <= 126 && !is_alnum(c); }

struct CharClass {
    const char *name;
    bool (*test)(unsigned char);
};

// The shared handler compares names exactly, in lower case and without a leading "::". A new class
// needs a row here as well as its command name.
const CharClass kClasses[] = {{"is_alpha", is_alpha}, {"is_alnum", is_alnum}, {"is_digit", is_digit},
                              {"is_lower", is_lower}, {"is_punct", is_punct}, {"is_space", is_space},
                              {"is_upper", is_upper}, {"is_xdigit", is_xdigit}};

const char *bare(const char *name) { return (name[0] == ':' && name[1] == ':') ? name + 2 : name; }

}  // namespace

int zemloCommandIsNull(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return answer(interp, argv[1][0] == '\0');
}

int zemloCommandIsNumeric(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // Works on a copy so that -comma does not alter the caller's argument. With that option 3,5 is
    // tested as 3.5.
    std::string value = argv[1];
    if (strcmd::has_word(argc, argv, 2, "-comma"))
        for (char &c : value)
            if (c == ',') c = '.';
    return answer(interp, !value.empty() && is_numeric_chars(value.c_str()));
}

int zemloCommandIsMod(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    int64_t value = crt_atoi64(argv[1]), divisor = crt_atoi64(argv[2]);
    // A zero divisor must be caught before the remainder is taken. When a script was given it is
    // not run, and the command returns 0 without setting a result here.
    if (divisor == 0) return argc > 3 ? 0 : answer(interp, false);
    // -1 divides everything; asking the processor would trap on the lowest value.
    bool divides = divisor == -1 || value % divisor == 0;
    // The script runs only when the division comes out even: 10 and 5 run it, 10 and 3 answer 0. A
    // script that ends with code 0 gives the same text, so the result alone does not tell the two
    // apart.
    if (argc < 4 || !divides) return answer(interp, divides);
    // The script's code, exit and stop among them, is the answer, as catch gives it.
    int code = zemloEvalTakingEndings(interp, argv[3]);
    char text[16];
    snprintf(text, sizeof text, "%li", static_cast<long>(code));
    zemloSetResult(interp, text, 0);
    return 0;
}

int zemloCommandIsEmpty(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *name = argv[1];
    if (!*name) return answer(interp, true);
    if (is_element_ref(name)) {
        char *value = nullptr;
        // An element that cannot be found answers 0, whereas an unknown plain variable answers 1
        // further down.
        if (!zemloGetArrayElementRef(interp, name, &value, 0)) return answer(interp, false);
        return answer(interp, !value || !*value);
    }
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) return answer(interp, true);
    // Containers are judged by their entry count and not by their text. One whose table was not
    // created yet counts as empty.
    if (v->type == ZEMLO_VT_ARRAY || v->type == ZEMLO_VT_DICTIONARY)
        return answer(interp, !v->table || v->table->count() == 0);
    if (v->type == ZEMLO_VT_STACK) return answer(interp, !v->stack || v->stack->empty());
    return answer(interp, !zemloVarText(v) || !*zemloVarText(v));
}

int zemloCommandIsSet(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    short nocase = 0;
    // One name word, the common case, is asked about as it stands.
    const char *name = argv[1][0] != '-' ? argv[1] : "";
    // Declared outside the block below because name points into it until the lookups are done.
    std::string joined;
    if (argc > 2) {
        // Words are joined without a separator, so arr( and x) are looked up as arr(x). Words
        // starting with a dash are left out, and if nothing else remains the answer is 0.
        for (int i = 1; i < argc; i++) {
            if (strcmp(argv[i], "-nocase") == 0)
                nocase = 1;
            else if (argv[i][0] != '-')
                joined += argv[i];
        }
        name = joined.c_str();
    }
    if (!*name) return answer(interp, false);
    if (is_element_ref(name)) {
        char *value = nullptr;
        // nocase has an effect only on element references; the plain variable lookup below does
        // not use it.
        return answer(interp, zemloGetArrayElementRef(interp, name, &value, nocase) != 0);
    }
    return answer(interp, zemloGetVar(interp, name, -1) != nullptr);
}

int zemloCommandIsConst(zemloInterp *interp, int argc, char **argv, void *) {
    // A missing argument answers 0 here and is not an arity error.
    zemloVar *v = argc > 1 ? zemloGetVar(interp, argv[1], -1) : nullptr;
    return answer(interp, v && v->is_constant);
}

int zemloCommandIsStatic(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    return answer(interp, v && v->is_protected);
}

int zemloCommandIsPointer(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2 || !argv[1][0]) return answer(interp, false);
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    // An unknown name is reported as an error, unlike in is_const and is_static, which answer 0.
    if (!v) return strcmd::var_not_found(interp, argv[0], argv[1]);
    return answer(interp, v->is_pointer != 0);
}

int zemloCommandIsProc(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloCmd *cmd = zemloGetCommand(interp, argv[1]);
    return answer(interp, cmd && cmd->is_proc);
}

int zemloCommandIsCharClass(zemloInterp *interp, int argc, char **argv, void *) {
    const CharClass *cls = nullptr;
    // The class is resolved before the argument count is checked, so a name missing from the table
    // is reported as an unknown command even without arguments.
    for (const CharClass &c : kClasses)
        if (strcmp(bare(argv[0]), c.name) == 0) cls = &c;
    if (!cls)
        return zemloReportError(interp, "Unknown command %s at level %i in %s\r\n", argv[0], strcmd::level(interp),
                                strcmd::proc(interp));
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *text = argv[1];
    if (argc > 2 && strcmp(argv[2], "-var") == 0) {
        zemloVar *v = zemloGetVar(interp, argv[1], -1);
        // A variable of another type ends the command with 1, and no result or message is set
        // here.
        if (v && v->type != ZEMLO_VT_AUTO) return 1;
        if (!v || !zemloVarText(v)) return answer(interp, false);
        text = zemloVarText(v);
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    for (; *p; p++)
        if (!cls->test(*p)) return answer(interp, false);
    // Empty text passes the loop without a single test, so it is answered 0 explicitly.
    return answer(interp, *text != '\0');
}
