// Startup variables every script can rely on, and interpreter teardown.
#include "engine/eval/startup.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/eval/escapes.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/variables.h"
#include "incw/date_format.h"
#include "incw/strarray.h"
#include "platform/process_info.h"

// Constants set with the static flag, so `set` refuses them and `clear` keeps them.
static void constant(zemloInterp *interp, const char *name, const char *value, int replace = 0) {
    zemloSetConst(interp, name, value, 1, replace);
}

// The escaped copy from zemloEscape belongs to this function and is freed once the element has
// been written.
static void escaped_element(zemloInterp *interp, const char *array, const char *sub,
                            const char *value) {
    char *e = zemloEscape(value);
    zemloSetArrayElement(interp, array, sub, e, 0, 1, 1);
    free(e);
}

// Skips list[0], so the script name is both argv0 and argv(0), and argc counts it. With three
// entries argc is "2", argv(0) holds list[1] and argv(1) holds list[2]. With one entry or none,
// argc is "0", argv0 is empty and no argv array is made here.
static void set_arguments(zemloInterp *interp, int count, char **list) {
    if (!list || count <= 1) {
        constant(interp, "argc", "0");
        constant(interp, "argv0", "");
        return;
    }
    constant(interp, "argv0", list[1] ? list[1] : "");
    char num[16];
    snprintf(num, sizeof num, "%i", count - 1);
    constant(interp, "argc", num);
    for (int i = 1; i < count; i++) {
        snprintf(num, sizeof num, "%i", i - 1);
        escaped_element(interp, "argv", num, list[i] ? list[i] : "");
    }
    // Comes after the loop, so the elements are in place before the array as a whole is made
    // constant.
    zemloSetVarConst(interp, "argv");
}

static void set_environment(zemloInterp *interp) {
    char **env = nullptr;
    int n = process_environment(&env);
    for (int i = 0; i < n; i++) {
        const char *entry = env[i];
        if (!entry || !*entry) continue;
        const char *eq = strchr(entry, '=');
        // The first "=" splits the entry, so "A=b=c" gives env(A) the value "b=c". Entries without
        // "=" or with nothing before it, such as "=C:=C:\dir" on Windows, are skipped.
        if (!eq || eq == entry) continue;
        std::string key(entry, static_cast<size_t>(eq - entry));
        escaped_element(interp, "env", key.c_str(), eq + 1);
    }
    argv_free(&env, n);
    // When no entry passed the checks above, env may not exist and there is nothing to mark.
    if (zemloVarExists(interp, "env")) zemloSetVarConst(interp, "env");
}

// Returns 1 for a null interp, otherwise the result of the last set_var alone. exe_name is left
// unset when the path of the program can't be read.
int zemloSetStartupVars(zemloInterp *interp, int count, char **list) {
    if (!interp) return 1;
    char exe[1024];
    if (process_exe_path(exe, sizeof exe)) {
        char *e = zemloEscape(exe);
        constant(interp, "exe_name", e);
        free(e);
    }
    set_arguments(interp, count, list);
    set_environment(interp);
    constant(interp, "tcl_precision", "2");
    constant(interp, "tcl_version", "1.27");
    constant(interp, "tcl_threaded", "0");
    constant(interp, "tcl_cli", "0", 1);
    char *built = build_date_to_ymd("May 14 2023");
    constant(interp, "tcl_date", (std::string(built ? built : "") + "@21:31:01").c_str());
    free(built);
    constant(interp, "win64", "False");
    constant(interp, "NAN", "-1.#IND00000000000");
    constant(interp, "pi", "3.14159265358979323");
    constant(interp, "qbf", "The quick brown fox jumps over the lazy dog");
    constant(interp, "eof", "-1");
    constant(interp, "true", "1");
    constant(interp, "false", "0");
    // These two go through set_var and not constant, so they don't get the static flag.
    set_var(interp, "autoexec_ran", "0");
    return set_var(interp, "tcl_cgi", "0");
}

int zemloFreeInterp(zemloInterp *interp) {
    if (!interp) return 0;
    static const char *const names[] = {
        "argc",     "argv",         "argv0",   "env",      "eof",          "exe_name",
        "false",    "NAN",          "pi",      "qbf",      "autoexec_ran", "tcl_cli",
        "tcl_cgi",  "tcl_date",     "tcl_precision", "tcl_threaded", "tcl_config", "tcl_version",
        "true",     "win64",        "errorCode", "errorInfo", "errorLine",  "errorMsg"};
    for (const char *n : names) zemloUnsetArrayVar(interp, n);
    // Teardown happens at the top level, but a run stopped mid-proc leaves
    // frames: drop them all down to the root.
    while (interp->callframe) zemloDropCallFrame(interp);
    if (interp->commands) zemloFreeCommandTable(interp);
    zemloSetResult(interp, nullptr, 0);
    free(interp->trace_line);
    argv_free(&interp->trace_names, interp->trace_count);
    argv_free(&interp->watch_names, interp->watch_count);
    // Has to be last: the frees above still read the pointers and counts it clears. The struct
    // itself is not freed and stays with the caller.
    memset(interp, 0, sizeof *interp);
    return 0;
}
