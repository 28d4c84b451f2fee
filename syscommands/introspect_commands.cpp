// defined, alias, is_list, is_array, chain, type and varname.
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/errors.h"
#include "engine/eval/setvar.h"
#include "engine/expr/mathfunc_table.h"
#include "engine/numbers/ops_arith.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "syscommands/introspection.h"

namespace {

// Answers script questions about commands, variables and values, mostly as "1" or "0" in the
// interpreter's result, while the return code tells whether the command itself failed. The
// handlers check the word count first, then look the name up in the command table, the math
// function names or the variables. Only alias changes anything, by registering a second command
// entry. A "no" is a normal answer with code 0, so a script has to read the result and not the
// code.
bool has_word(int argc, char **argv, int from, const char *w) {
    for (int i = from; i < argc; i++)
        if (argv[i] && strcmp(argv[i], w) == 0) return true;
    return false;
}

// Compares exactly and case-sensitively against the math function names, which are a separate list
// from the command table.
bool is_function_name(const char *name) {
    for (int i = 0; i < ZEMLO_MATH_FUNCTION_COUNT; i++)
        if (strcmp(zemloMathFunctionNames[i], name) == 0) return true;
    return false;
}

// Turns a failure into a return code: 0 when the caller is to stay quiet, else 1 after the report.
// The format must hold one %s for a, a second one only when b is given, and then %i and %s for the
// level and the procedure name; any other shape reads the wrong arguments.
int fail(zemloInterp *interp, bool complain, const char *fmt, const char *a, const char *b = nullptr) {
    if (!complain) return 0;
    if (b)
        zemloReportError(interp, fmt, a, b, frame_level(interp), zemloProcName(interp));
    else
        zemloReportError(interp, fmt, a, frame_level(interp), zemloProcName(interp));
    return 1;
}

// Kinds that `type` names instead of classifying the value.
bool named_kind(int type) {
    switch (type) {
        case ZEMLO_VT_CONST: case ZEMLO_VT_ARRAY: case ZEMLO_VT_STRUCT: case ZEMLO_VT_FIELD:
        case ZEMLO_VT_POINTER: case ZEMLO_VT_VARIANT: case ZEMLO_VT_DICTIONARY: case ZEMLO_VT_STACK:
            return true;
        default:
            return false;
    }
}

// A null text, or one that zemloValueTypeName gives no name for, comes back as "undefined", so the
// caller has a printable answer in either case.
std::string value_class(const char *text) {
    char buf[256];
    if (!text || !zemloValueTypeName(text, buf, sizeof buf)) return "undefined";
    return buf;
}

}  // namespace

int zemloCommandDefined(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *name = word_at(argv, 1);
    bool yes;
    // With -funct the command table is not consulted at all. Otherwise the name must be a command,
    // and -proc is tested before -command, so when both are given -proc decides.
    if (has_word(argc, argv, 2, "-funct")) {
        yes = is_function_name(name);
    } else {
        zemloCmd *c = zemloGetCommand(interp, name);
        if (!c)
            yes = false;
        else if (has_word(argc, argv, 2, "-proc"))
            yes = c->is_proc != 0;
        else if (has_word(argc, argv, 2, "-command"))
            yes = c->is_proc == 0;
        else
            yes = true;
    }
    zemloSetResult(interp, yes ? "1" : "0", 0);
    return 0;
}

int zemloCommandAlias(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    // Set before any check, so that a failure silenced by -nocomplain, which returns 0, still
    // leaves "0" for the script to test.
    zemloSetResult(interp, "0", 0);
    const char *alias = word_at(argv, 1), *existing = word_at(argv, 2);
    bool complain = !has_word(argc, argv, 3, "-nocomplain");
    zemloCmd *c = zemloGetCommand(interp, existing);
    if (!c) return fail(interp, complain, "%s: Command '%s' not found at level %i in %s\r\n", "alias", existing);
    if (zemloGetCommand(interp, alias))
        return fail(interp, complain, "alias: Alias '%s' already exists at level %i in %s\r\n", alias);
    // From here on failures are reported even with -nocomplain; that word covers just the missing
    // command and the alias name already in use.
    if (!c->handler)
        return fail(interp, true, "%s: Error retrieving '%s' at level %i in %s\r\n", "alias", existing);
    // Registration moves the table's entries: copy what it needs first.
    zemloCmd source = *c;
    // The new entry gets the same handler, privdata and is_proc flag as the source, so `defined`
    // with -proc or -command reads the same flag for both names.
    if (zemloRegisterCommand(interp, alias, source.handler, source.privdata, source.is_proc) != 0)
        return fail(interp, true, "alias: Failed to register '%s' as alias for '%s' at level %i in %s\r\n", alias,
                    existing);
    zemloSetResult(interp, "1", 0);
    return 0;
}

int zemloCommandIsList(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    char w0[] = "lcount";
    // A private copy, because the words are passed as writable char pointers and the caller's argv
    // should stay untouched.
    std::string text = word_at(argv, 1);
    char *words[3] = {w0, &text[0], nullptr};
    // The count travels through the interpreter's result, so it has to be read before the answer
    // overwrites it. A failing lcount and a count of 0 both answer "0", and the command still
    // returns 0.
    bool yes = zemloCallBuiltin(interp, "lcount", 2, words) == 0 && crt_atol(zemloResultText(interp)) > 0;
    zemloSetResult(interp, yes ? "1" : "0", 0);
    return 0;
}

int zemloCommandIsArray(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, word_at(argv, 1), -1);
    // A missing variable answers "0" just like one of another type; there is no error for it.
    zemloSetResult(interp, (v && v->type == ZEMLO_VT_ARRAY) ? "1" : "0", 0);
    return 0;
}

int zemloCommandChain(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *start = word_at(argv, 1);
    long limit = 0;
    // The last -depth that has a word after it wins. A negative depth becomes 0 below, and 0 means
    // no limit.
    for (int i = 2; i + 1 < argc; i++)
        if (strcmp(word_at(argv, i), "-depth") == 0) limit = crt_atol(argv[i + 1]);
    if (limit < 0) limit = 0;
    // Without a limit a chain that comes back to a name stops there. With one
    // it goes round the cycle; the values repeat, so the walk is cut short.
    std::vector<std::string> names{start};
    std::map<std::string, long> step{{start, 0}};
    long found = 0;
    size_t answer = 0;
    // Each turn resolves the newest name and appends the value, so names[k] is what k steps give,
    // and step remembers the first k at which a name appeared.
    while (limit == 0 || found < limit) {
        const char *value = zemloResolveVarRef(interp, names.back().c_str());
        if (!value) break;
        names.emplace_back(value);
        answer = names.size() - 1;
        auto seen = step.emplace(names.back(), ++found);
        if (seen.second) continue;
        // Without a limit the answer is the repeated name itself: a -> b -> a ends at a.
        if (limit == 0) break;
        const long first = seen.first->second;
        // The cycle is found - first steps long, so the rest of the walk reduces to a remainder.
        // With a -> b -> a and depth 5, first is 0 and found is 2, giving 0 + 5 % 2 = 1, which is
        // b. The divisor is at least 1, since first was recorded on an earlier step.
        answer = static_cast<size_t>(first + (limit - first) % (found - first));
        break;
    }
    if (found == 0) {
        // When not even one step was possible, the word after the name serves as the default and
        // the command succeeds; without that word it is an error.
        if (argc > 2) {
            zemloSetResult(interp, word_at(argv, 2), 0);
            return 0;
        }
        zemloReportError(interp, "%s: No intermediate variable '%s' at level %i in %s\r\n", argv[0], start,
                         frame_level(interp), zemloProcName(interp));
        zemloSetResult(interp, "", 0);
        return 1;
    }
    const std::string &last = names[answer];
    zemloSetResult(interp, last.c_str(), static_cast<int>(last.size()));
    return 0;
}

int zemloCommandType(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *value = word_at(argv, 1);
    // Recognised only as the second word. It limits the answer to the kinds in named_kind;
    // whatever falls outside them is "undefined".
    bool var_only = argc > 2 && strcmp(word_at(argv, 2), "-var") == 0;
    zemloVar *v = zemloGetVar(interp, value, -1);
    std::string answer;
    // The order matters: a named kind is reported by its type, with "const " in front if flagged,
    // before the plain constant test could reduce it to "const".
    if (v && named_kind(v->type)) {
        answer = std::string(v->is_constant ? "const " : "") + zemloTypeName(v->type);
    } else if (var_only) {
        answer = "undefined";
    } else if (v && v->is_constant) {
        answer = "const";
    } else {
        // A word that names no variable is classified as a value itself, so `type 42` looks at the
        // text 42 unless a variable has that name.
        answer = value_class(v ? zemloVarText(v) : value);
    }
    zemloSetResult(interp, answer.c_str(), 0);
    return 0;
}

int zemloCommandVarname(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *name = word_at(argv, 1);
    // Purely textual, with no variable lookup: "::arr(3)" loses the leading "::" and then
    // everything from the first parenthesis, leaving "arr".
    if (name[0] == ':' && name[1] == ':') name += 2;
    const char *open = strchr(name, '(');
    std::string base = open ? std::string(name, open) : std::string(name);
    zemloSetResult(interp, base.c_str(), static_cast<int>(base.size()));
    return 0;
}
