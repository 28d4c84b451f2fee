// cmdcount, explain and dummy.
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/expr/expr_decompose.h"
#include "engine/expr/expr_normalise.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"
#include "incw/heapstr.h"
#include "syscommands/debug_commands.h"

namespace {

// The match is exact and case-sensitive, and starts at `from` so that the command name in argv[0]
// can be left out. A NULL word is passed over instead of being handed to strcmp.
bool has_word(int argc, char **argv, int from, const char *w) {
    for (int i = from; i < argc; i++)
        if (argv[i] && strcmp(argv[i], w) == 0) return true;
    return false;
}

// A 64-bit long needs at most 20 characters with its sign, so 24 bytes hold it and the terminator.
void set_number(zemloInterp *interp, long n) {
    char buf[24];
    snprintf(buf, sizeof buf, "%li", n);
    zemloSetResult(interp, buf, 0);
}

// What VAR of `cmdcount SCRIPT VAR` receives after the run.
std::string outcome_text(zemloInterp *interp, const char *cmd, int code) {
    // For an error the message variable stands in for the result; every other code, such as a
    // plain return, gives the result text.
    if (code == ZEMLO_ERROR) {
        zemloVar *msg = zemloGetVar(interp, "::errorMsg", -1);
        if (msg) return zemloVarText(msg) ? zemloVarText(msg) : "";
        char buf[96];
        // The name is cut at 60 characters so that the text fits: 60 + 18 fixed + 11 for the code
        // + 1 for the bracket is 90, below 96.
        snprintf(buf, sizeof buf, "%.60s: Exception (Code %i)", cmd, code);
        return buf;
    }
    return zemloResultText(interp);
}

// Holds constant folding off for as long as the object lives. The member initialiser reads the old
// setting before the constructor body clears it, and the destructor puts it back on every way out
// of the scope.
struct FoldOff {
    int saved = zemlo_fold_constants;
    FoldOff() { zemlo_fold_constants = 0; }
    ~FoldOff() { zemlo_fold_constants = saved; }
};

}  // namespace

int zemloCommandCmdcount(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc == 1) {
        set_number(interp, interp->cmd_counter);
        return 0;
    }
    // Looked for in every word ahead of the arity check, so `cmdcount a b c -reset` resets instead
    // of failing.
    if (has_word(argc, argv, 1, "-reset")) {
        interp->cmd_counter = 0;
        zemloSetResult(interp, "0", 0);
        return 0;
    }
    if (argc > 3) return zemloArityError(interp, argc, argv);
    std::string script = word_at(argv, 1);
    std::string var = argc > 2 ? word_at(argv, 2) : "";
    // Setting VAR to empty first proves that it can be written; if not, the script is never run.
    if (!var.empty() && zemloSetVarAs(interp, argv[0], var.c_str(), "")) return 1;
    set_var(interp, "::errorInfo", "");
    set_var(interp, "::errorCode", "0");
    set_var(interp, "::errorLine", "0");
    // Unsigned subtraction survives a wrap of the counter: from 4294967294 to 3 gives 5.
    uint32_t before = static_cast<uint32_t>(interp->cmd_counter);
    // Like catch, the count takes the script's every code, exit and stop among them.
    int code = zemloEvalTakingEndings(interp, script.c_str());
    uint32_t ran = static_cast<uint32_t>(interp->cmd_counter) - before;
    // Must come before set_number, which overwrites the result that outcome_text may read.
    if (!var.empty()) set_var(interp, var.c_str(), outcome_text(interp, argv[0], code).c_str());
    set_number(interp, static_cast<int32_t>(ran));
    return 0;
}

// Joins the words with single blanks, lets aop work on the joined text, then returns what
// DecomposeExpression writes to `out`. Both buffers are owned here and freed on each path.
int zemloCommandExplain(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    char *text = NULL;
    for (int i = 1; i < argc; i++) {
        if (i > 1) heapstr_append(&text, " ", -1);
        heapstr_append(&text, word_at(argv, i), -1);
    }
    if (!text) heapstr_append(&text, "", -1);
    // Copied before aop gets the address of `text`, so the error message quotes the expression as
    // it was given.
    std::string shown = text ? text : "";
    // Stays in force until the function returns, the error returns included.
    FoldOff fold;
    hash_table constants;
    constants.set("True", "1");
    constants.set("False", "0");
    int rc = aop(&text);
    if (rc != 0) {
        zemloReportError(interp,
                         rc == 1 ? "%s: Improper combination of + or - in '%s' at level %i in %s\r\n"
                                 : "%s: Failed to decompose expression '%s' at level %i in %s\r\n",
                         argv[0], shown.c_str(), frame_level(interp), zemloProcName(interp));
        heapstr_free(&text);
        return 1;
    }
    char *out = NULL;
    rc = DecomposeExpression(text ? text : "", &out, &constants);
    heapstr_free(&text);
    if (rc != 0) {
        heapstr_free(&out);
        return 1;
    }
    zemloSetResult(interp, out ? out : "", 0);
    heapstr_free(&out);
    return 0;
}

// With both options given, -return wins over -list. With neither, the words are printed and their
// count, command name included, is the result.
int zemloCommandDummy(zemloInterp *interp, int argc, char **argv, void *) {
    bool give_back = has_word(argc, argv, 1, "-return");
    bool as_list = has_word(argc, argv, 1, "-list");
    if (give_back) {
        // A dropped "-return" leaves its blank, as the words stood.
        std::string out;
        // `dummy a -return b` gives "a", two blanks, then "b": one blank follows "a" and one the
        // dropped word.
        for (int i = 1; i < argc; i++) {
            if (strcmp(word_at(argv, i), "-return") != 0) out += word_at(argv, i);
            if (i + 1 < argc) out += ' ';
        }
        zemloSetResult(interp, out.c_str(), static_cast<int>(out.size()));
        return 0;
    }
    if (as_list) {
        // The option word is not removed, so `dummy -list a b` gives a list of three.
        char *list = zemloListJoin(argv + 1, argc - 1, 0);
        zemloSetResult(interp, list ? list : "", 0);
        heapstr_free(&list);
        return 0;
    }
    printf("Enter: [%s] argc == %i\r\n", word_at(argv, 0), argc);
    for (int i = 0; i < argc; i++) printf("\t%i='%s'\r\n", i, word_at(argv, i));
    set_number(interp, argc);
    // Hands on the interpreter's last code instead of 0, so printing the words does not hide it.
    return interp->last_code;
}
