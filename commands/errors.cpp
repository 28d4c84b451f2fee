// try, catch and error.
#include "commands/errors.h"

#include <string.h>

#include <string>

#include "commands/flow_util.h"
#include "engine/core/handler_run.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"

namespace {

// Runs a script and turns its return code into a second script or a plain result. try starts its
// handler on codes 1 and 6 and hands other codes on, while catch swallows the code and gives it
// back as text. error is the raising side: it fills the ::error variables and returns a code its
// caller may choose. Both watchers evaluate through run_muted, and has_word finds the "-quiet"
// word that asks for the mute.
bool has_word(int argc, char **argv, int first, const char *word)
{
    for (int i = first; i < argc; i++)
        if (!strcmp(argv[i], word)) return true;
    return false;
}

// Runs a script with the reporter muted when asked; the mute never outlives it.
// catch takes every code, try a stop: both take an exit or stop from the
// script and hand on by their own code what they do not take.
int run_muted(zemloInterp *interp, const char *script, bool quiet)
{
    if (quiet) zemlo_report_mute = 1;
    int rc = zemloEvalTakingEndings(interp, script);
    if (quiet) zemlo_report_mute = 0;
    return rc;
}

} // namespace

int zemloCommandTry(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 4) return zemloArityError(interp, argc, argv);
    if (strcmp(argv[2], "catch")) {
        zemloReportError(interp, "%s: Error: Syntax is: try {code} catch {code} at level %i in %s\r\n", argv[0],
                         flow::level(interp), zemloProcName(interp));
        return 1;
    }
    bool quiet = has_word(argc, argv, 4, "-quiet");
    set_var(interp, "errorInfo", "");
    set_var(interp, "errorCode", "0");
    set_var(interp, "errorLine", "0");
    int rc = run_muted(interp, argv[1], quiet);
    // The handler's code replaces the script's, so a handler ending with 0 makes try succeed. A
    // code such as 2 skips the handler and is returned unchanged.
    if (rc == 1 || rc == 6) rc = run_muted(interp, argv[3], quiet);
    return rc;
}

int zemloCommandCatch(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // "catch {code} -quiet" names no variable; "catch {code} msg -quiet" names msg.
    const char *var = (argc > 2 && strcmp(argv[2], "-quiet")) ? argv[2] : NULL;
    bool quiet = has_word(argc, argv, 2, "-quiet");
    // A constant target is refused before the script runs.
    if (var && zemloSetVarAs(interp, argv[0], var, "")) return 1;
    if (interp == _pglobal_interp) {
        set_var(interp, "::errorInfo", "");
        set_var(interp, "::errorCode", "0");
        set_var(interp, "::errorLine", "0");
    }
    int rc = run_muted(interp, argv[1], quiet);
    // Copied now, because the return code replaces the result further down.
    std::string result = zemloResultText(interp);
    if (rc != 0) {
        zemloVar *msg = zemloGetVar(interp, "::errorMsg", 0);
        if (msg) {
            set_var(interp, "::errorMsg", result.c_str());
            if (var) set_var(interp, var, result.empty() ? "catch: Exception trapped setting variable arg" : result.c_str());
        } else if (var) {
            set_var(interp, var, "catch: Exception accessing errorMsg");
        }
    } else if (var && !result.empty()) {
        // An empty result writes nothing: var keeps the "" from before the script, or what the
        // script itself stored there.
        set_var(interp, var, result.c_str());
    }
    char code[16];
    snprintf(code, sizeof code, "%i", rc);
    zemloSetResult(interp, code, 0);
    return 0;
}

int zemloCommandError(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    set_var(interp, "::errorMsg", argv[1]);
    if (argc > 2) set_var(interp, "::errorInfo", argv[2]);
    // Stays 1 unless a third argument gives the code: "error msg info 5" returns 5.
    int code = 1;
    if (argc > 3) {
        set_var(interp, "::errorCode", argv[3]);
        code = crt_atoi(argv[3]);
    }
    if (argc > 4) set_var(interp, "::errorLine", argv[4]);
    zemloSetResult(interp, argv[1], 0);
    return code;
}
