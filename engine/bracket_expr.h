// A bracketed command that is `expr WORD` written out whole (`[expr {$i % 7}]`),
// run from the step that holds it: the command's handler is called on words
// kept with the step, and finds the plan of WORD kept there too instead of
// looking its text up among the words expr met last.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>

#include "engine/interp.h"

namespace exprplan {
struct Plan;
}

namespace bracketexpr {

// What a step keeps of its `expr WORD`: the words as the handler takes them
// (they point into the step's own block, which never changes), and WORD's
// normal form and plan once expr has found a usable one.
struct Site {
    char *argv[3] = {nullptr, nullptr, nullptr};
    std::shared_ptr<const std::string> normal;
    std::shared_ptr<const exprplan::Plan> plan;
    bool fixed = false;  // the normal form has no "["
};

// Whether a command of argc words whose handler is handler may run so.
bool takes(zemloCmdFunc handler, size_t argc);

// What eval would do running the bracketed script text[0..len) of the one
// command cmd on site's words: the nesting check, one more nesting level, the
// result emptied, the command counted and shown, its handler called and its
// code made the script's (a failed nesting check reports and gives 1, as
// eval's does). false, having done nothing, when that is not so now
// (tracing, single steps, the call trace, the handler not expr's): the
// general way then runs it.
bool run(zemloInterp *interp, zemloCmd *cmd, Site &site, const char *text, int32_t len, int &code);

// The site of the handler call run makes, until the handler takes it.
extern Site *g_calling;

// For zemloCommandExpr: the site whose words argv are, when it is being
// called from run on them; taken once (a nested expr never sees it).
inline Site *take_site(char **argv) {
    Site *site = g_calling;
    g_calling = nullptr;
    return site && site->argv == argv ? site : nullptr;
}

}  // namespace bracketexpr
