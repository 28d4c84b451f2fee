#include "platform/library_noise.h"

#include <stdarg.h>

#include <mutex>

#include "platform/dynlib.h"

namespace {

void drop_alsa_report(const char *, int, const char *, int, const char *, ...) {}
void drop_wayland_report(const char *, va_list) {}

typedef int (*AlsaSetHandler)(void (*)(const char *, int, const char *, int, const char *, ...));
typedef void (*WaylandSetHandler)(void (*)(const char *, va_list));

// Loads the library (SDL then shares this copy) and hands its setter the hook.
// The library stays loaded, so that the hook stays in place.
template <class Setter, class Hook>
void set_report_hook(const char *soname, const char *setter, Hook hook) {
    void *lib = dynlib_open_system(soname, false);
    Setter set = nullptr;
    if (lib && dynlib_find(lib, setter, &set)) set(hook);
}

}  // namespace

extern "C" void quiet_sound_libraries(void) {
    static std::once_flag once;
    std::call_once(once, [] {
        set_report_hook<AlsaSetHandler>("libasound.so.2", "snd_lib_error_set_handler", drop_alsa_report);
    });
}

extern "C" void quiet_window_libraries(void) {
    static std::once_flag once;
    std::call_once(once, [] {
        set_report_hook<WaylandSetHandler>("libwayland-client.so.0", "wl_log_set_handler_client",
                                           drop_wayland_report);
    });
}
