// The command table asked: is_command, commands, procs and is_active.
#include <string.h>

#include <string>

#include "commands/command_table.h"
#include "engine/core/errors.h"
#include "incw/texttest.h"

int zemloProcIsActive(zemloInterp *interp, const char *name) {
    zemloCallFrame *f = interp ? interp->callframe : nullptr;
    // At level 0 no proc is running, whatever the frame holds. A missing interpreter, frame or
    // name also gives 0.
    if (!f || f->level == 0 || !f->procname || !name) return 0;
    if (strcmp(f->procname, name) == 0) return 1;
    // The search begins at the parent, since the current frame was tested above. A proc that calls
    // itself therefore gives 1, not 2. Names must match exactly, case included.
    for (f = f->parent; f; f = f->parent)
        if (f->procname && strcmp(f->procname, name) == 0) return 2;
    return 0;
}

namespace {

// Names in table order, blank-separated, optionally procs only and
// filtered by a caseless wildcard pattern.
int list_names(zemloInterp *interp, int argc, char **argv, bool procs_only) {
    // Without a pattern every name is listed; words after the first are not read.
    const char *pattern = argc > 1 ? argv[1] : nullptr;
    std::string out;
    for (int i = 0; i < interp->count; i++) {
        const zemloCmd &c = interp->commands[i];
        if (procs_only && !c.is_proc) continue;
        if (pattern && !wildcard_match(c.name, pattern, 1)) continue;
        if (!out.empty()) out += ' ';
        out += c.name;
    }
    zemloSetResult(interp, out.c_str(), static_cast<int>(out.size()));
    return 0;
}

}  // namespace

// Built-in commands and procs both count, as the lookup makes no difference between them.
int zemloCommandIsCommand(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    zemloSetResult(interp, zemloGetCommand(interp, argv[1]) ? "1" : "0", 0);
    return 0;
}

int zemloCommandCommands(zemloInterp *interp, int argc, char **argv, void *) {
    return list_names(interp, argc, argv, false);
}

// Same walk as zemloCommandCommands, but entries that are not procs are skipped before the pattern
// is tried.
int zemloCommandProcs(zemloInterp *interp, int argc, char **argv, void *) {
    return list_names(interp, argc, argv, true);
}

int zemloCommandIsActive(zemloInterp *interp, int argc, char **argv, void *) {
    // Without a name nothing can be running under it.
    int active = argc > 1 ? zemloProcIsActive(interp, argv[1]) : 0;
    // The codes of zemloProcIsActive are passed on as text, so a script can tell the current proc
    // (1) from a calling one (2).
    zemloSetResult(interp, active == 1 ? "1" : active == 2 ? "2" : "0", 0);
    return 0;
}
