// interp: a child interpreter that runs a script or its own command loop.
#include <string.h>

#include <string>

#include "commands/flow_util.h"
#include "commands/subroutines.h"
#include "engine/cli.h"
#include "engine/core/builtin_table.h"
#include "engine/core/handler_run.h"
#include "engine/zemlo.h"
#include "platform/terminal.h"

namespace {

// Restores the process-wide current interpreter however interp returns.
struct CurrentInterpGuard {
    zemloInterp *saved;
    CurrentInterpGuard() : saved(_pglobal_interp) {}
    ~CurrentInterpGuard() { _pglobal_interp = saved; }
};

struct ChildInterp {
    zemloInterp *child = new zemloInterp();
    ChildInterp()
    {
        zemloInitInterp(child);
        zemloRegisterBuiltins(child, 0);
        zemloSetStartupVars(child, 0, NULL);
    }
    ~ChildInterp()
    {
        zemloFreeInterp(child);
        delete child;
    }
    ChildInterp(const ChildInterp &) = delete;
    ChildInterp &operator=(const ChildInterp &) = delete;
};

int copy_vars_into(zemloInterp *interp, zemloInterp *child, int argc, char **argv)
{
    for (int i = 2; i + 1 < argc; i++) {
        if (strcmp(argv[i], "-var")) continue;
        const char *name = argv[++i];
        zemloVar *v = zemloGetVar(interp, name, -1);
        if (!v || !zemloVarText(v)) {
            zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", argv[0], name,
                             flow::level(interp), zemloProcName(interp));
            return 1;
        }
        std::string value = zemloVarText(v);
        _pglobal_interp = child;
        // The child's own constants (pi, true ...) take the caller's value and stay constant.
        zemloVar *own = zemloGetVar(child, name, -1);
        int failed = own && own->is_constant ? zemloSetConst(child, name, value.c_str(), own->is_protected, 1)
                                             : set_var(child, name, value.c_str());
        _pglobal_interp = interp;
        if (failed) {
            zemloReportError(interp, "%s: Failed to set variable '%s' at level %i in %s\r\n", argv[0], name,
                             flow::level(interp), zemloProcName(interp));
            return 1;
        }
    }
    return 0;
}

} // namespace

int zemloCommandInterp(zemloInterp *interp, int argc, char **argv, void *)
{
    CurrentInterpGuard guard;
    ChildInterp c;
    _pglobal_interp = interp;
    if (copy_vars_into(interp, c.child, argc, argv)) return 1;
    const char *script = (argc > 1 && strcmp(argv[1], "-var")) ? argv[1] : NULL;
    if (script) {
        _pglobal_interp = c.child;
        // An exit or stop in the child ends the child's levels, not the caller's.
        int rc = zemloEvalTakingEndings(c.child, script);
        _pglobal_interp = interp;
        if (rc == 1 || rc == 2 || rc == 3 || rc == 5) {
            zemloSetResult(interp, zemloResultText(c.child), 0);
            return rc == 5 ? 0 : rc;
        }
    }
    // Without a terminal nobody can type into the child's command loop, and
    // reading standard input would block a batch run.
    if (!term_stdin_is_tty()) return 0;
    _pglobal_interp = c.child;
    int answer = zemloCliLoop(c.child, "", "$u@$h$s$k$g");
    _pglobal_interp = interp;
    return answer ? 1 : 0;
}
