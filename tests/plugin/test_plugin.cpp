// A small plug-in for the loader's tests. One source, three libraries:
//   TEST_PLUGIN_KIND 0  zemlo_testplug: two commands, every export, can be made busy
//   TEST_PLUGIN_KIND 1  zemlo_badexport: refuses the engine routines (answers 16)
//   TEST_PLUGIN_KIND 2  zemlo_bare: only the command lists, no other export
//   TEST_PLUGIN_KIND 3  zemlo_varplug: makes, reads and removes variables of the running frame
#include <cstdint>
#include <cstdio>
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

struct zemloInterp;
typedef int (*SetResult)(zemloInterp *, const char *, int);
typedef int (*SetVar)(zemloInterp *, const char *, const char *);
typedef int (*Tokenise)(const char *, char ***, short);
typedef void (*ArgvFree)(char ***, int);
// A variable record as plug-ins see it: its value text and name come first.
struct PlugVar {
    char *val;
    char *name;
};
typedef PlugVar *(*GetVar)(zemloInterp *, const char *, int);
typedef int (*UnsetVar)(zemloInterp *, const char *);
typedef void *(*Malloc)(size_t);
typedef void (*Free)(void *);

namespace {
SetResult g_set_result = nullptr;
SetVar g_set_var = nullptr;
Tokenise g_tokenise = nullptr;
ArgvFree g_argv_free = nullptr;
[[maybe_unused]] GetVar g_get_var = nullptr;
[[maybe_unused]] UnsetVar g_unset_var = nullptr;
[[maybe_unused]] Malloc g_malloc = nullptr;
[[maybe_unused]] Free g_free = nullptr;
int g_busy = 0;
int g_inits = 0;
}  // namespace

// tp_count LIST: the number of list elements, counted by the engine's splitter;
// also leaves "NAME loaded N times" in ::tp_state.
EXPORT int tp_count_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (!g_set_result || !g_tokenise || !g_argv_free || argc < 2) return 1;
    char **items = nullptr;
    int n = g_tokenise(argv[1], &items, 0);
    g_argv_free(&items, n);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d", n);
    g_set_result(interp, buf, 0);
    std::snprintf(buf, sizeof buf, "initialised %d times", g_inits);
    if (g_set_var) g_set_var(interp, "::tp_state", buf);
    return 0;
}

// tp_busy 1|0: makes the library refuse to be unloaded, or lets it go.
EXPORT int tp_busy_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    g_busy = argc > 1 && argv[1][0] == '1';
    if (g_set_result) g_set_result(interp, g_busy ? "busy" : "idle", 0);
    return 0;
}

#if TEST_PLUGIN_KIND == 3
// tp_set NAME VALUE, tp_unset NAME, tp_get NAME: the engine's routines on a
// variable of the running frame; tp_get answers "none" when there is none.
EXPORT int tp_set_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (!g_set_var || argc < 3) return 1;
    return g_set_var(interp, argv[1], argv[2]);
}

EXPORT int tp_unset_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (!g_unset_var || !g_set_result || argc < 2) return 1;
    g_set_result(interp, g_unset_var(interp, argv[1]) ? "1" : "0", 0);
    return 0;
}

EXPORT int tp_get_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (!g_get_var || !g_set_result || argc < 2) return 1;
    PlugVar *v = g_get_var(interp, argv[1], -1);
    g_set_result(interp, v && v->val ? v->val : "none", 0);
    return 0;
}

// tp_rename OLD NEW: gives the record OLD names the name NEW, by writing the
// record itself as a plug-in may.
EXPORT int tp_rename_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (!g_get_var || !g_malloc || !g_free || argc < 3) return 1;
    PlugVar *v = g_get_var(interp, argv[1], -1);
    if (!v) return 1;
    size_t n = std::strlen(argv[2]) + 1;
    char *name = static_cast<char *>(g_malloc(n));
    if (!name) return 1;
    std::memcpy(name, argv[2], n);
    g_free(v->name);
    v->name = name;
    return 0;
}

EXPORT const char **_get_function_list() {
    static const char *names[] = {"tp_set_cmd", "tp_unset_cmd", "tp_get_cmd", "tp_rename_cmd"};
    return names;
}

EXPORT const char **_get_command_list() {
    static const char *names[] = {"tp_set", "tp_unset", "tp_get", "tp_rename"};
    return names;
}

EXPORT int32_t _get_export_count() { return 4; }
#else
EXPORT const char **_get_function_list() {
    static const char *names[] = {"tp_count_cmd", "tp_busy_cmd", "tp_missing_cmd"};
    return names;
}

EXPORT const char **_get_command_list() {
    static const char *names[] = {"tp_count", "tp_busy", "tp_missing"};
    return names;
}

// The third entry names a function the library does not have.
EXPORT int32_t _get_export_count() { return TEST_PLUGIN_KIND == 0 ? 2 : 3; }
#endif

#if TEST_PLUGIN_KIND != 2
EXPORT int32_t _get_dll_version() { return 123; }
EXPORT const char *_get_dll_date() { return "1 May 2023"; }
EXPORT const char *_get_dll_comment() { return "Loader test library"; }
EXPORT void _lib_init() { ++g_inits; }
EXPORT int32_t _lib_cleanup(int32_t) { return g_busy ? 255 : 0; }

EXPORT int32_t _export_common_routines(void *get_var, void *set_var, void *, void *, void *, void *, void *,
                                       void *tokenise, void *argv_free, void *set_result, void *allocate,
                                       void *release, void *, void *, void *, void *unset_var, void *) {
    g_malloc = reinterpret_cast<Malloc>(allocate);
    g_free = reinterpret_cast<Free>(release);
    g_get_var = reinterpret_cast<GetVar>(get_var);
    g_unset_var = reinterpret_cast<UnsetVar>(unset_var);
    g_set_var = reinterpret_cast<SetVar>(set_var);
    g_tokenise = reinterpret_cast<Tokenise>(tokenise);
    g_argv_free = reinterpret_cast<ArgvFree>(argv_free);
    g_set_result = reinterpret_cast<SetResult>(set_result);
    return TEST_PLUGIN_KIND == 1 ? 16 : 17;
}
#endif
