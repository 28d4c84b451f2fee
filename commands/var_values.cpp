// Commands that read or edit single values: setresult, setat, item, append,
// const, swap and enum.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>

#include "commands/var_util.h"
#include "commands/variable_commands.h"
#include "engine/core/errors.h"
#include "engine/core/short_result.h"
#include "engine/core/textutil.h"
#include "engine/eval/eval.h"
#include "engine/eval/setvar.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"
#include "incw/numsyntax.h"
#include "incw/strarray.h"
#include "incw/texttest.h"

using varcmd::level;
using varcmd::word;

// Reads and edits single values by name in the current frame, and defines constants. Append has a
// short route: zemloAppendWithMemo tries to fit one word into the room a value already has, and
// otherwise passes its lookup on to append_words, which sends name(sub) references to
// append_element. Code that edits a variable's text directly must then bring its length and
// changed mark up to date and pass the change on to links or to the parent array. Enum turns its
// words into tokens and stores each new name through zemloSetConst.
int zemloCommandSetResult(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    varcmd::set_result(interp, std::string(word(argc, argv, 1)));
    return 0;
}

// Stores a piece of argv[2] in the variable, cut from the 1-based start in argv[3] for the length
// in argv[4]. A plain variable that is missing is created empty first, while an array element must
// already be found.
int zemloCommandSetAt(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 5) return zemloArityError(interp, argc, argv);
    std::string name = argv[1];
    bool element = name.find('(') != std::string::npos;
    zemloVar *v = nullptr;
    if (element) {
        v = zemloFindArrayVarRef(interp, name.c_str());
    } else {
        v = zemloGetVar(interp, name.c_str(), -1);
        if (!v && set_var(interp, name.c_str(), "") == 0) v = zemloGetVar(interp, name.c_str(), -1);
    }
    if (!v) {
        zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", argv[0], name.c_str(),
                         level(interp), zemloProcName(interp));
        return 1;
    }
    if (!element && varcmd::refuse_const(interp, argv[0], name.c_str(), v)) return 1;
    std::string text = argv[2];
    long n = static_cast<long>(text.size());
    long start = crt_atol(argv[3]);
    // Start and length are clamped rather than refused. For "abcdef", start 5 and length 10 leave
    // length 6 - 5 + 1 = 2, giving "ef"; start 9 becomes 6, giving at most "f".
    if (start < 1) start = 1;
    if (start > n) start = n;
    long length = crt_atol(argv[4]);
    if (length < 0) length = 0;
    if (length > n - start + 1) length = n - start + 1;
    // Empty text has pulled start down to 0, so the n == 0 test must come first: start - 1 would
    // otherwise become a huge unsigned offset and substr would throw.
    std::string piece = (n == 0 || length <= 0) ? std::string()
                                                : text.substr(static_cast<size_t>(start - 1),
                                                              static_cast<size_t>(length));
    if (element) return zemloSetArrayElementRef(interp, name.c_str(), piece.c_str(), 0, 0, 0);
    // Without a text buffer there is nothing to replace in place, so the ordinary setter does the
    // work.
    if (!zemloVarText(v)) return set_var(interp, name.c_str(), piece.c_str());
    if (!zemloReplaceText(v, piece.c_str(), piece.size())) return 1;
    // The text was replaced directly, so length and the changed mark are set by hand, before
    // linked variables are brought up to date.
    v->length = static_cast<int32_t>(piece.size());
    v->changed = 1;
    zemloPropagateLinks(v);
    return 0;
}

int zemloCommandItem(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // With -literal nothing is looked up: the first word is the result, or the second when the
    // first is empty and there are at least four words. So the words item, "", x and -literal give
    // "x".
    if (argc >= 3 && strcmp(word(argc, argv, argc - 1), "-literal") == 0) {
        const char *w = word(argc, argv, 1);
        varcmd::set_result(interp, std::string(*w ? w : argc >= 4 ? word(argc, argv, 2) : ""));
        return 0;
    }
    const char *found = zemloResolveVarRef(interp, word(argc, argv, 1));
    std::string value = found ? found : (argc >= 3 ? word(argc, argv, 2) : "");
    // A stored "{}" is the list form of an empty value and reads as empty. A default of "{}" is
    // returned as written, because found is null then.
    if (found && value == "{}") value.clear();
    varcmd::set_result(interp, value);
    return 0;
}

namespace {

// Names are short: a loop costs less than the call.
bool has_open_paren(const char *name) {
    for (; *name; name++)
        if (*name == '(') return true;
    return false;
}

// name(sub): the element must exist; its text with the values appended is
// written back.
int append_element(zemloInterp *interp, int count, char **argv) {
    std::string ref = argv[1];
    size_t open = ref.find('('), close = ref.find(')');
    // The subscript ends at the first ')' and must not be empty. "a(k)" has open 1 and close 3,
    // giving base "a" and subscript "k"; "a()" has close 2, which is not above open + 1, and is
    // refused.
    if (close == std::string::npos || close <= open + 1) {
        zemloReportError(interp, "%s: Exception at level %i in %s\r\n", argv[0], level(interp),
                         zemloProcName(interp));
        return 1;
    }
    std::string base = ref.substr(0, open), sub = ref.substr(open + 1, close - open - 1);
    sub = zemloElementSubscript(sub);
    zemloVar *v = zemloGetVar(interp, base.c_str(), -1);
    if (!v || (v->type != ZEMLO_VT_ARRAY && v->type != ZEMLO_VT_AUTO)) {
        zemloReportError(interp, "%s: Variable '%s' can't store an array at level %i in %s\r\n", argv[0],
                         base.c_str(), level(interp), zemloProcName(interp));
        return 1;
    }
    // Appending does not create elements: a missing table, an empty subscript or an unknown key
    // ends with code 1.
    hash_node *n = v->table && !sub.empty() ? v->table->find_entry(sub.c_str()) : nullptr;
    if (!n) return 1;
    // The element found is the one written: no second lookup, no copy.
    if (v->type == ZEMLO_VT_ARRAY && !v->is_constant && zemloAppendToElement(v, n, argv + 2, count - 2) == 0) {
        v->changed = 1;
        zemloValueChanged(v);
        zemloPropagateLinks(v);
        zemloValueChanged(v);
        return 0;
    }
    // Reached for a constant, for a variable not typed as an array, or when growing in place
    // failed. The whole new text is built in a copy, so it does not depend on the node while the
    // setter runs.
    std::string text = n->value;
    for (int i = 2; i < count; i++) text += argv[i] ? argv[i] : "";
    int code = zemloSetArrayElement(interp, base.c_str(), sub.c_str(), text.c_str(), 0, 0, 0);
    // Fetched again rather than reusing the pointer from before the setter ran.
    v = zemloGetVar(interp, base.c_str(), -1);
    if (v) {
        zemloPropagateLinks(v);
        v->changed = 1;
        zemloValueChanged(v);
    }
    return code;
}

}  // namespace

int zemloCommandAppend(zemloInterp *interp, int argc, char **argv, void *) {
    return zemloAppendWithMemo(interp, argc, argv, nullptr);
}

namespace {

// Every append but one word into the room of the value grown last; found is
// the variable already looked up for the name when looked is set.
__attribute__((noinline)) int append_words(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo,
                                           zemloVar *found, bool looked) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    int count = argc;
    const char *last = word(argc, argv, argc - 1);
    // Recognised only as the last word. "append x -return" therefore has nothing to add: count
    // drops to 2, both loops below are skipped, and the present value is returned.
    const bool give = last[0] == '-' && strcmp(last, "-return") == 0;
    if (give) count--;
    const char *name = argv[1];
    if (has_open_paren(name)) return append_element(interp, count, argv);
    // When looked is set, a null found means the name has no variable, and it is not searched for
    // again.
    zemloVar *v = looked ? found : memo ? zemloGetVarMemo(interp, name, memo) : zemloGetVar(interp, name, -1);
    // The result is replaced: an old one sharing the value does not make the
    // value copy itself to grow.
    if (v) zemloResultLetGoOfVar(interp, v);
    // Tests count, not argc, so one word followed by -return also takes this route. If the word
    // does not fit, nothing is finished here and the full path below runs.
    if (count == 3 && v && argv[2] && zemloAppendInRoom(v, argv[2], strlen(argv[2]))) {
        if (give)
            zemloResultOfVar(interp, v, zemloVarTextLen(v));
        else
            zemloSetEmptyResult(interp);
        return 0;
    }
    if (varcmd::refuse_const(interp, argv[0], name, v)) {
        varcmd::set_result(interp, "");
        return 1;
    }
    // Appending to a missing name starts it as an empty variable, which then grows like any other.
    if (!v && set_var(interp, name, "") == 0) v = zemloGetVar(interp, name, -1);
    if (!v) {
        varcmd::set_result(interp, "");
        return 1;
    }
    // Grown in place, so a long run of appends stays linear. The words are
    // measured once (the first few; any more are measured again to copy).
    const int kMeasured = 8;
    // With ten words the first eight lengths are kept and the last two are measured again. Both
    // passes must see the same words, because the value is grown by exactly the sum taken in the
    // first.
    size_t lens[kMeasured];
    size_t len = 0, add = 0;
    for (int i = 2; i < count; i++) {
        const size_t k = strlen(word(argc, argv, i));
        if (i - 2 < kMeasured) lens[i - 2] = k;
        add += k;
    }
    // Also puts the old text length in len, which is where copying starts.
    char *grown = zemloGrowValueBy(v, add, &len);
    if (!grown) {
        varcmd::set_result(interp, "");
        return 1;
    }
    for (int i = 2; i < count; i++) {
        const char *w = word(argc, argv, i);
        const size_t k = i - 2 < kMeasured ? lens[i - 2] : strlen(w);
        memcpy(grown + len, w, k);
        len += k;
    }
    // With an old length of 3 and the words "ab" and "cde", add is 5 and len ends at 8, so the
    // terminator is written at index 8. The grown buffer must hold one byte more than the text.
    grown[len] = '\0';
    if (v->type == ZEMLO_VT_AUTO) v->length = static_cast<int32_t>(len);
    zemloValueGrown(v, len);
    // A variable standing for an array element has its text stored in the parent's table as well,
    // so that entry is rewritten; otherwise a read through the array would find the old text.
    if (v->parent && v->subscript && v->parent->table) {
        v->parent->table->set(v->subscript, zemloVarText(v), 1);
        zemloValueChanged(v->parent);
    } else {
        zemloPropagateLinks(v);
    }
    v->changed = 1;
    if (give)
        zemloResultOfVar(interp, v, zemloVarTextLen(v));
    else
        varcmd::set_result(interp, "");
    return 0;
}

}  // namespace

int zemloAppendWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo) {
    // One word, the common case, kept apart from the rest so that it takes
    // few registers.
    const char *w = argc == 3 ? argv[2] : nullptr;
    // A lone "-return" is an option and not text, and a name with '(' needs the element path, so
    // both are left to append_words.
    if (w && argv[1] && !(w[0] == '-' && strcmp(w, "-return") == 0) && !has_open_paren(argv[1])) {
        zemloVar *v = memo ? zemloGetVarMemo(interp, argv[1], memo) : zemloGetVar(interp, argv[1], -1);
        // If this fails, v is handed on even when null, with looked set to true, which spares a
        // second lookup.
        if (v && zemloAppendInRoom(v, w, strlen(w))) {
            zemloSetEmptyResult(interp);
            return 0;
        }
        return append_words(interp, argc, argv, memo, v, true);
    }
    return append_words(interp, argc, argv, memo, nullptr, false);
}

int zemloCommandConst(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool replace = false;
    // Scanning starts after the value, so "-nocomplain" in the value's place is stored as the
    // value.
    for (int i = 3; i < argc; i++)
        if (strcmp(word(argc, argv, i), "-nocomplain") == 0) replace = true;
    return zemloSetConst(interp, argv[1], word(argc, argv, 2), 0, replace ? 1 : 0);
}

// Exchanges the names and leaves the values where they are, so no text is copied, whatever its
// size. A pointer held to either variable now refers to one with the other name.
int zemloCommandSwap(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return zemloArityError(interp, argc, argv);
    zemloVar *a = zemloGetVar(interp, argv[1], -1);
    // The second name is looked up only if the first was found, so the message names the first one
    // missing.
    zemloVar *b = a ? zemloGetVar(interp, argv[2], -1) : nullptr;
    if (!a || !b) {
        zemloReportError(interp, "%s: Variable '%s' not found at level %i in '%s'\r\n", argv[0],
                         a ? argv[2] : argv[1], interp->level, zemloProcName(interp));
        return 1;
    }
    if (a->is_constant || b->is_constant) {
        zemloReportError(interp, "%s: Can't swap const values at level %i in '%s'\r\n", argv[0], interp->level,
                         zemloProcName(interp));
        return 1;
    }
    std::swap(a->name, b->name);
    // A lookup remembered for either name before the exchange would now lead to the other
    // variable, so the interpreter has to be told.
    zemloVarNamesExchanged(interp);
    return 0;
}

namespace {

// The value after "=": a bracketed command is run, any other token is taken
// as the number text it is. False when the value is no integer.
bool enum_value(zemloInterp *interp, std::string token, std::string &value) {
    // "{[expr 2]}" loses its outer braces and becomes "[expr 2]". The minimum size of 4 keeps the
    // opening and closing pairs from overlapping.
    if (token.size() >= 4 && token.compare(0, 2, "{[") == 0 && token.compare(token.size() - 2, 2, "]}") == 0)
        token = token.substr(1, token.size() - 2);
    // The opening bracket must be closed by the token's last character, so that the whole token is
    // one command; "[a][b]" is taken as plain text and then fails the integer test.
    if (!token.empty() && token[0] == '[' &&
        match_bracket(token.c_str(), '[', ']') == static_cast<int>(token.size())) {
        std::string script = token.substr(1, token.size() - 2);
        // A failing script returns false just as a non-integer does, so the caller reports both as
        // a syntax error.
        if (zemloEval(interp, script.c_str(), 0) != 0) return false;
        value = zemloResultText(interp);
    } else {
        value = token;
    }
    return is_integer(value.c_str()) != 0;
}

// Puts the same text in the report and in the result, and returns 1 so that callers can return it
// directly.
int enum_fail(zemloInterp *interp, const std::string &text) {
    zemloReportError(interp, "%s at level %i in %s\r\n", text.c_str(), level(interp), zemloProcName(interp));
    varcmd::set_result(interp, text);
    return 1;
}

}  // namespace

int zemloCommandEnum(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int count = argc;
    bool quiet = strcmp(word(argc, argv, argc - 1), "-nocomplain") == 0;
    if (quiet) count--;
    // The words are joined and split again, so a list passed as one word and the same list passed
    // as separate words give the same tokens.
    std::string joined;
    for (int i = 1; i < count; i++) {
        if (i > 1) joined += ' ';
        joined += word(argc, argv, i);
    }
    char **tokens = nullptr;
    int n = TclTokenised3(joined.c_str(), &tokens, 0);
    // Tokens are copied and their array freed at once, so the early returns below have nothing to
    // release.
    std::vector<std::string> t;
    for (int i = 0; i < n; i++) t.push_back(tokens[i] ? tokens[i] : "");
    argv_free(&tokens, n);
    // The next automatic value. "A B = 5 C" defines A as 0, B as 5 and C as 6, and the result is
    // 3.
    long counter = 0;
    int defined = 0;
    for (size_t i = 0; i < t.size(); i++) {
        const std::string &name = t[i];
        bool assigned = i + 2 < t.size() && t[i + 1] == "=";
        // A variable of whatever kind blocks the name, not just a constant. With -nocomplain it is
        // skipped without using up a number: if B exists, "A B C" gives A 0 and C 1. Without it
        // the command stops, and names defined earlier in the list stay.
        if (zemloGetVar(interp, name.c_str(), -1)) {
            if (!quiet) return enum_fail(interp, "enum: Const " + name + " already defined");
            if (assigned) i += 2;  // its "= value" goes with it
            continue;
        }
        std::string value;
        if (assigned) {
            if (!enum_value(interp, t[i + 2], value))
                return enum_fail(interp, "enum: Syntax error " + name + " = " + t[i + 2]);
            // Counting goes on from the assigned value, and the index moves past "=" and the value
            // so neither is read as a name.
            counter = crt_atol(value.c_str());
            i += 2;
        } else {
            value = std::to_string(static_cast<int>(counter));
        }
        zemloSetConst(interp, name.c_str(), value.c_str(), 0, 0);
        counter++;
        defined++;
    }
    varcmd::set_result(interp, std::to_string(defined));
    return 0;
}
