// The library's face towards the interpreter: the nine exports the loader looks
// up and the two command handlers they name.
#include <dlfcn.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

#include "plugins/zemlo_win/commands.h"
#include "plugins/zemlo_win/host_api.h"

#define ZWIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

zwin::Session *g_session = nullptr;
HostSetResult g_set_result = nullptr;
HostSetVar g_set_var = nullptr;
HostGetCallFrame g_get_call_frame = nullptr;

// A window still open when the program ends (a run that never unloads the
// library) is closed then, so its closing screenshot is written too.
struct SessionAtExit {
    ~SessionAtExit() {
        delete g_session;
        g_session = nullptr;
    }
} g_session_at_exit;

zwin::Session &session() {
    if (!g_session) g_session = new zwin::Session;
    return *g_session;
}

using ReportFn = int (*)(zemloInterp *, const char *);

// Reports through the host when it offers a reporter for plug-ins; otherwise
// stores the text in ::errorMsg and prints it in the same shape.
void report(zemloInterp *interp, const std::string &msg) {
    static ReportFn reporter = reinterpret_cast<ReportFn>(dlsym(RTLD_DEFAULT, "zemlo_plugin_report"));
    if (reporter) {
        reporter(interp, msg.c_str());
        return;
    }
    int level = 0;
    if (g_get_call_frame && interp) {
        // A call frame starts with its 32-bit level.
        if (const void *f = g_get_call_frame(interp, INT_MAX)) level = *static_cast<const int32_t *>(f);
    }
    std::string text = msg + " at level " + std::to_string(level) + " in root\r\n";
    if (g_set_var && interp) g_set_var(interp, "::errorMsg", text.c_str());
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

int finish(zemloInterp *interp, int code, const zwin::Reply &reply) {
    if (g_set_result && interp) g_set_result(interp, reply.result.c_str(), 0);
    if (code != 0) report(interp, reply.error);
    return code;
}

}  // namespace

ZWIN_EXPORT int zemlo_win_command(zemloInterp *interp, int argc, char **argv, void *) {
    zwin::Reply reply;
    int code = zwin::win_command(session(), argc, argv, reply);
    return finish(interp, code, reply);
}

ZWIN_EXPORT int zemlo_pealtone_command(zemloInterp *interp, int argc, char **argv, void *) {
    zwin::Reply reply;
    int code = zwin::pealtone_command(session(), argc, argv, reply);
    return finish(interp, code, reply);
}

ZWIN_EXPORT const char **_get_function_list() {
    static const char *names[] = {"zemlo_win_command", "zemlo_pealtone_command", nullptr};
    return names;
}

ZWIN_EXPORT const char **_get_command_list() {
    static const char *names[] = {"win", "pealtone", nullptr};
    return names;
}

ZWIN_EXPORT int32_t _get_export_count() { return 2; }
ZWIN_EXPORT int32_t _get_dll_version() { return 100; }
ZWIN_EXPORT const char *_get_dll_date() { return "15 December 2026"; }
ZWIN_EXPORT const char *_get_dll_comment() {
    return "Drawing window with a text grid, pixel drawing and bell codes (win, pealtone)";
}

ZWIN_EXPORT void _lib_init() { session(); }

ZWIN_EXPORT int32_t _export_common_routines(void *get_var, void *set_var, void *, void *, void *get_call_frame,
                                            void *, void *, void *, void *, void *set_result, void *, void *,
                                            void *, void *, void *, void *, void *) {
    g_set_var = reinterpret_cast<HostSetVar>(set_var);
    g_get_call_frame = reinterpret_cast<HostGetCallFrame>(get_call_frame);
    g_set_result = reinterpret_cast<HostSetResult>(set_result);
    (void)get_var;
    return 17;
}

ZWIN_EXPORT int32_t _lib_cleanup(int32_t) {
    // A window still open at unload is closed (and its closing screenshot written).
    delete g_session;
    g_session = nullptr;
    return 0;
}
