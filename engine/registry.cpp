// The one table of built-in commands. Each command family has its own block
// of rows below; a family's rows are added to its block when its handlers
// exist, so that `is_command` answers truthfully about what is built.
#include "engine/registry.h"

#include "engine/procs.h"
#include "engine/setvar.h"

// Command families: each family's headers go under its own label.
#include "commands/escapes.h"
#include "syscommands/streams.h"

// operators and string comparisons:

// expressions, math functions and calc:

// flow control, subroutines, errors and let:

// plug-in libraries:
#include "engine/plugin.h"

// further command families:

namespace {

struct Builtin {
    const char *name;
    zemloCmdFunc handler;
};

// Families whose names share one handler are listed in loops first, in the
// order below (registration order matters only for a name given twice).

// Arithmetic operators (one shared handler).
const char *const kMathNames[] = {nullptr};
const zemloCmdFunc kMathHandler = nullptr;

// Relational operators (one shared handler).
const char *const kRelationalNames[] = {nullptr};
const zemloCmdFunc kRelationalHandler = nullptr;

// Compound assignment operators (one shared handler).
const char *const kCombiMathNames[] = {nullptr};
const zemloCmdFunc kCombiMathHandler = nullptr;

// String comparison commands (one shared handler).
const char *const kStrCompareNames[] = {nullptr};
const zemloCmdFunc kStrCompareHandler = nullptr;

// One row per remaining name, grouped by family.
const Builtin kBuiltins[] = {
    // set, upvar and uplevel
    {"=", zemloCommandSet},
    {"set", zemloCommandSet},
    {"unwrap", zemloCommandUnwrap},
    {"uplevel", zemloCommandUplevel},
    {"upvar", zemloCommandUpvar},
    {"util", zemloCommandUtil},
    {"variable", zemloCommandSet},

    // procs
    {"level", zemloCommandLevel},
    {"proc", zemloCommandProc},
    {"return", zemloCommandReturn},

    // escapes, list text and substitution
    {"escape", zemloCommandEscape},
    {"subst", zemloCommandSubst},
    {"unescape", zemloCommandUnescape},

    // stream handles
    {"puts", zemloCommandPuts},

    // operators (arithmetic helpers, unary, increment, ternary)

    // infix expressions, math functions, calc

    // conditionals and loops

    // subroutines, jumps, termination and evaluation

    // errors, assertions and let

    // plug-in libraries
    {"lib", zemloCommandLib},

    // further command families (one commented block each)

    {nullptr, nullptr}};

void register_family(zemloInterp *interp, const char *const *names, zemloCmdFunc handler) {
    if (!handler) return;
    for (; *names; names++) zemloRegisterCommand(interp, *names, handler, nullptr, 0);
}

}  // namespace

// `exit` is registered last when flag is 0; until its handler exists there is
// nothing to register.
static const zemloCmdFunc kExitHandler = nullptr;

int zemloRegisterCommands(zemloInterp *interp, short flag) {
    if (!interp) return 1;
    register_family(interp, kMathNames, kMathHandler);
    register_family(interp, kRelationalNames, kRelationalHandler);
    register_family(interp, kCombiMathNames, kCombiMathHandler);
    register_family(interp, kStrCompareNames, kStrCompareHandler);
    for (const Builtin *b = kBuiltins; b->name; b++)
        zemloRegisterCommand(interp, b->name, b->handler, nullptr, 0);
    if (flag == 0 && kExitHandler) zemloRegisterCommand(interp, "exit", kExitHandler, nullptr, 0);
    return 0;
}
