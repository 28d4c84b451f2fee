// Eval: runs script text, substituting words and dispatching commands.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/core/interp.h"
#include "engine/eval/tokeniser.h"

// Command handlers now running under eval (process-wide).
extern int32_t zemlo_handler_depth;
// Last line at which the preprocessor met a {*} (0 when none).
extern int32_t zemlo_expand_line;

// C linkage, so that plug-ins find it by this name in the running program.
extern "C" int zemloEval(zemloInterp *interp, const char *script, short substOnly);
char *zemloMergeArgs(char **out, int argc, char **argv);
int evalResolveArray(zemloInterp *interp, zemloParser *parser, const char *name, char **out);

// The `expr` command (engine/expr/expr_infix.cpp): eval runs a bracketed
// `expr WORD` itself when this is the handler its name finds.
int zemloCommandExpr(zemloInterp *interp, int argc, char **argv, void *privdata);

struct zemloVar;
namespace prepared {
struct Script;
struct Site;
}

// zemloEval(interp, argv[i], 0) for a handler, argv its words as eval gave
// them: the prepared form of a word of the command now running is
// remembered where the command stands in its script, and found there again
// without a lookup while the word's text is the same.
int zemloEvalWord(zemloInterp *interp, char **argv, int i);

// A script that one command runs again and again (a loop's body, condition
// or next step). Its prepared form is looked up on the first runs only, not
// on every run, and is held while the command runs, so that no number of
// other scripts prepared meanwhile drops it. Running it does exactly what
// zemloEval(interp, text, 0) does. The text must stay as it is while held.
struct zemloHeldScript {
    explicit zemloHeldScript(const char *script);
    ~zemloHeldScript();
    zemloHeldScript(const zemloHeldScript &) = delete;
    zemloHeldScript &operator=(const zemloHeldScript &) = delete;

    const char *text;
    int32_t len;
    prepared::Script *script = nullptr;  // held once found
    bool again = true;                   // not found yet, but may be on a later run
    // The nesting at which the depth check last passed, and the bytes of
    // copies the script adds to it.
    int32_t checked_depth = -1;
    size_t checked_copied = 0, copied = 0;
    // Where the prepared form found is remembered for the next run of the
    // command that holds the script (zemloHeldWord); NULL when nowhere.
    prepared::Site *site = nullptr;
    int site_word = 0;
};
// A held script of argv[i], a word of the command now running, as eval gave
// it: the prepared form remembered where the command stands in its script
// is taken when its text is argv[i]'s, else it is looked up on the first
// runs as for any held script and remembered there.
void zemloHeldWord(zemloHeldScript &held, zemloInterp *interp, char **argv, int i);
int zemloEvalHeld(zemloInterp *interp, zemloHeldScript &script);

// For a handler while it runs: the variable whose whole value argv[i] is,
// when eval made that word of exactly one reference to a plain variable
// ("$l", not "$l$m", "${l}x", "$a(1)" or a struct field) and the variable
// still holds that very text (no record was freed since either); else NULL.
// A handler asks before it edits argv[i] in place, and uses the answer only
// until it changes a variable or runs a script.
zemloVar *zemloWordVar(zemloInterp *interp, char **argv, int i);
// For a handler while it runs: the value block argv[i] is the text of, when
// eval made that word of a value it shares (a variable's, a result's) and
// argv are the words it gave the handler; else NULL. The block holds for as
// long as the words do; a variable or result that is to keep argv[i] may
// hold it too (zemloVarShare).
zemloValue *zemloWordValue(zemloInterp *interp, char **argv, int i);
// The same for a dictionary variable: the one whose text argv[i] is, when
// eval made that word of exactly one reference to it ("$d"), its table is
// unchanged since (no record was freed either), and splitting that text gives
// the table's pairs in its order, so the table may answer for the text; else
// NULL. The same rules of use as zemloWordVar.
zemloVar *zemloWordDict(zemloInterp *interp, char **argv, int i);
// The handler that may be given a dictionary word whose text is not made
// yet: at argv[2] of "dict get" with a key, when eval made it of "$d" and
// nothing ran between. zemloWordDict answers for such a word; before anything
// reads its text the handler calls zemloWordMade, which makes argv[i] that
// text (nothing is done for any other word).
extern zemloCmdFunc zemlo_table_words_handler;
void zemloWordMade(zemloInterp *interp, char **argv, int i);
