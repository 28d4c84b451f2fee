// Small helpers the flow-control units share.
#pragma once

#include "engine/eval/eval.h"

struct zemloInterp;

namespace flow {

// The command name without a leading "::".
const char *bare_name(const char *name);
int level(zemloInterp *interp);

// A code that has no name (outside 0..8), as `error` and `return -code` can
// raise: no rule of a loop covers it, so it ends the loop and is passed on.
inline bool is_unnamed_code(int rc) { return rc < 0 || rc > 8; }

// Runs a condition as a script and reports whether its result reads as
// non-zero by atof. Returns eval's code; *truth is set only on code 0.
int script_truth(zemloInterp *interp, const char *cond, bool *truth);
// The same for argv[i], a word of the command now running (zemloEvalWord).
int word_truth(zemloInterp *interp, char **argv, int i, bool *truth);

// Runs a condition through the expression engine; *truth from atof of the
// value (false when there is none). Returns the engine's code.
int expr_truth(zemloInterp *interp, const char *cond, bool *truth);

// Whether word is the keyword kw (in lower case letters), case ignored: as
// equal_nocase(word, kw), in line, for the keywords every `if` reads.
inline bool is_keyword(const char *word, const char *kw) {
    for (; *kw; word++, kw++)
        if ((*word | 0x20) != *kw) return false;
    return *word == '\0';
}

// A loop's body, held prepared.
class LoopBody {
public:
    explicit LoopBody(const char *text) : script_(text) {}
    // The body argv[i], a word of the command now running (zemloHeldWord).
    LoopBody(zemloInterp *interp, char **argv, int i) : script_(argv[i]) { zemloHeldWord(script_, interp, argv, i); }
    LoopBody(const LoopBody &) = delete;
    LoopBody &operator=(const LoopBody &) = delete;

    int run(zemloInterp *interp) { return zemloEvalHeld(interp, script_); }

private:
    zemloHeldScript script_;
};

} // namespace flow
