#include "plugins/zemlo_win/host_services.h"

#include <dlfcn.h>

#include <cstring>

namespace zwin {

namespace {

// Calls the host's routine of that name when the host exports one.
void call_host(const char *name) {
    using Fn = void (*)();
    if (Fn fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name))) fn();
}

}  // namespace

void host_before_audio_starts() { call_host("quiet_sound_libraries"); }

void host_before_video_starts() { call_host("quiet_window_libraries"); }

void host_after_video_started(const char *driver) {
    if (driver && std::strcmp(driver, "x11") == 0) call_host("x11_hold_display");
}

}  // namespace zwin
