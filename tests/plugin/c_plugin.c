/* A plug-in written in C, as a third party would write one from the loader's
 * interface and docs/linux.md alone: it is handed the engine's routines and
 * finds the others by their plain names in the running program.
 *
 *   cp_eval SCRIPT      runs SCRIPT with zemloEval; its code and result
 *   cp_value SCRIPT     runs SCRIPT and gives its result read back from a
 *                       variable, as a plug-in reads what a script left
 *   cp_fail TEXT        reports TEXT through zemloReportError, code 1
 *   cp_report TEXT      reports TEXT through zemlo_plugin_report, code 1
 *   cp_fault DETAIL     reports a fault through zemloReportException, code 1
 *   cp_key CODE         pushes a key code onto the console key queue
 *   cp_replace VAR TEXT gives the variable a new value block holding TEXT,
 *                       written into the record directly
 *   cp_poke VAR AT TEXT writes TEXT over the value's bytes from offset AT, in
 *                       place (no further than the value's end)
 *   cp_missing          the host routines it could not find (empty when all)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

typedef struct zemloInterp zemloInterp;

/* Handed over by the loader. */
typedef void *(*GetVarFn)(zemloInterp *, const char *, int);
typedef int (*SetResultFn)(zemloInterp *, const char *, int);
typedef void *(*GetCallFrameFn)(zemloInterp *, int);
typedef void *(*AllocFn)(size_t);
typedef void (*ReleaseFn)(void *);

/* Found by name. */
typedef int (*EvalFn)(zemloInterp *, const char *, short);
typedef int (*ReportErrorFn)(zemloInterp *, const char *, ...);
typedef void (*ReportExceptionFn)(const char *, const char *);
typedef const char *(*ProcNameFn)(zemloInterp *);
typedef int (*PluginReportFn)(zemloInterp *, const char *);
typedef void (*KeyPushFn)(int);

static GetVarFn get_var;
static SetResultFn set_result;
static GetCallFrameFn get_call_frame;
static AllocFn alloc_fn;
static ReleaseFn release_fn;

static EvalFn eval;
static ReportErrorFn report_error;
static ReportExceptionFn report_exception;
static ProcNameFn proc_name;
static PluginReportFn plugin_report;
static KeyPushFn key_push;

static void *host(const char *name) { return dlsym(RTLD_DEFAULT, name); }

static void find_host_routines(void) {
    *(void **)&eval = host("zemloEval");
    *(void **)&report_error = host("zemloReportError");
    *(void **)&report_exception = host("zemloReportException");
    *(void **)&proc_name = host("zemloProcName");
    *(void **)&plugin_report = host("zemlo_plugin_report");
    *(void **)&key_push = host("console_key_push");
}

/* A call frame starts with its 32-bit level. */
static int current_level(zemloInterp *interp) {
    const int32_t *frame = get_call_frame ? (const int32_t *)get_call_frame(interp, 0x7fffffff) : NULL;
    return frame ? *frame : 0;
}

EXPORT int cp_eval_cmd(zemloInterp *interp, int argc, char **argv, void *pd) {
    (void)pd;
    if (argc < 2 || !eval) return 1;
    return eval(interp, argv[1], 0);
}

EXPORT int cp_value_cmd(zemloInterp *interp, int argc, char **argv, void *pd) {
    (void)pd;
    if (argc < 2 || !eval || !get_var || !set_result) return 1;
    size_t n = strlen(argv[1]) + 32;
    char *script = malloc(n);
    if (!script) return 1;
    snprintf(script, n, "set ::cp_value [%s]", argv[1]);
    int code = eval(interp, script, 0);
    free(script);
    if (code != 0) return code;
    /* A variable record starts with its value text. */
    char **var = (char **)get_var(interp, "::cp_value", -1);
    set_result(interp, var && *var ? *var : "", 0);
    return 0;
}

EXPORT int cp_fail_cmd(zemloInterp *interp, int argc, char **argv, void *pd) {
    (void)pd;
    if (!report_error || !proc_name) return 1;
    return report_error(interp, "%s: %s at level %i in %s\r\n", argv[0], argc > 1 ? argv[1] : "",
                        current_level(interp), proc_name(interp));
}

EXPORT int cp_report_cmd(zemloInterp *interp, int argc, char **argv, void *pd) {
    (void)pd;
    char text[300];
    if (!plugin_report) return 1;
    snprintf(text, sizeof text, "%s: %s", argv[0], argc > 1 ? argv[1] : "");
    return plugin_report(interp, text);
}

EXPORT int cp_fault_cmd(zemloInterp *interp, int argc, char **argv, void *pd) {
    (void)interp;
    (void)pd;
    if (report_exception) report_exception(argv[0], argc > 1 ? argv[1] : "");
    return 1;
}

EXPORT int cp_key_cmd(zemloInterp *interp, int argc, char **argv, void *pd) {
    (void)interp;
    (void)pd;
    if (argc < 2 || !key_push) return 1;
    key_push(atoi(argv[1]));
    return 0;
}

/* A variable record starts with its value text; NULL when there is none. */
static char **value_slot(zemloInterp *interp, const char *name) {
    char **var = get_var ? (char **)get_var(interp, name, -1) : NULL;
    return var && *var ? var : NULL;
}

EXPORT int cp_replace_cmd(zemloInterp *interp, int argc, char **argv, void *pd) {
    (void)pd;
    char **val = argc < 3 ? NULL : value_slot(interp, argv[1]);
    if (!val || !alloc_fn || !release_fn) return 1;
    size_t n = strlen(argv[2]);
    char *block = alloc_fn(n + 1);
    if (!block) return 1;
    memcpy(block, argv[2], n + 1);
    release_fn(*val);
    *val = block;
    return 0;
}

EXPORT int cp_poke_cmd(zemloInterp *interp, int argc, char **argv, void *pd) {
    (void)pd;
    char **val = argc < 4 ? NULL : value_slot(interp, argv[1]);
    if (!val) return 1;
    size_t len = strlen(*val), at = (size_t)atol(argv[2]);
    for (const char *t = argv[3]; *t && at < len; t++) (*val)[at++] = *t;
    return 0;
}

EXPORT int cp_missing_cmd(zemloInterp *interp, int argc, char **argv, void *pd) {
    (void)argc;
    (void)argv;
    (void)pd;
    char text[200] = "";
    if (!eval) strcat(text, "zemloEval ");
    if (!report_error) strcat(text, "zemloReportError ");
    if (!report_exception) strcat(text, "zemloReportException ");
    if (!proc_name) strcat(text, "zemloProcName ");
    if (!plugin_report) strcat(text, "zemlo_plugin_report ");
    if (!key_push) strcat(text, "console_key_push ");
    if (set_result) set_result(interp, text, 0);
    return 0;
}

#define COMMANDS(X) \
    X(cp_eval) X(cp_value) X(cp_fail) X(cp_report) X(cp_fault) X(cp_key) X(cp_replace) X(cp_poke) X(cp_missing)
#define FUNCTION_NAME(name) #name "_cmd",
#define COMMAND_NAME(name) #name,

EXPORT const char **_get_function_list(void) {
    static const char *names[] = {COMMANDS(FUNCTION_NAME)};
    return names;
}

EXPORT const char **_get_command_list(void) {
    static const char *names[] = {COMMANDS(COMMAND_NAME)};
    return names;
}

EXPORT int32_t _get_export_count(void) { return 9; }
EXPORT int32_t _get_dll_version(void) { return 100; }
EXPORT const char *_get_dll_date(void) { return "1 June 2024"; }
EXPORT void _lib_init(void) { find_host_routines(); }

EXPORT int32_t _export_common_routines(void *get_var_fn, void *set_var_fn, void *append, void *heap_free,
                                       void *call_frame, void *find_index, void *get_command, void *tokenise,
                                       void *argv_free, void *set_result_fn, void *alloc, void *release,
                                       void *get_element, void *set_element, void *argv_append, void *unset_var,
                                       void *set_or_get) {
    (void)set_var_fn, (void)append, (void)heap_free, (void)find_index, (void)get_command, (void)tokenise;
    (void)argv_free, (void)get_element, (void)set_element, (void)argv_append;
    (void)unset_var, (void)set_or_get;
    *(void **)&get_var = get_var_fn;
    *(void **)&set_result = set_result_fn;
    *(void **)&get_call_frame = call_frame;
    *(void **)&alloc_fn = alloc;
    *(void **)&release_fn = release;
    return 17;
}
