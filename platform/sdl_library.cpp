/*
 * Fills tables of SDL function pointers by name, one lookup for each entry of the header's call
 * lists; the accessors reach them through two SystemLibrary objects.
 */
#include "platform/sdl_library.h"

#include "platform/dynlib.h"

namespace {

bool fill_sdl(void *lib, SdlCalls *c) {
    bool ok = true;
// The lookup stands before && so that it still runs after an earlier miss, while one miss keeps ok
// false.
#define ZEMLO_SDL_FIND(name) ok = dynlib_find(lib, "SDL_" #name, &c->name) && ok;
    ZEMLO_SDL_CALLS(ZEMLO_SDL_FIND)
#undef ZEMLO_SDL_FIND
    return ok;
}

bool fill_ttf(void *lib, TtfCalls *c) {
    bool ok = true;
#define ZEMLO_TTF_FIND(name) ok = dynlib_find(lib, "TTF_" #name, &c->name) && ok;
    ZEMLO_TTF_CALLS(ZEMLO_TTF_FIND)
#undef ZEMLO_TTF_FIND
    return ok;
}

// The names the libraries' ABI versions give them, as programs linked with
// them name them.
SystemLibrary<SdlCalls> g_sdl("libSDL2-2.0.so.0", fill_sdl);
SystemLibrary<TtfCalls> g_ttf("libSDL2_ttf-2.0.so.0", fill_ttf);

}  // namespace

bool sdl_load() { return g_sdl.load() != nullptr; }
bool sdl_loaded() { return g_sdl.if_loaded() != nullptr; }
const SdlCalls &sdl() { return g_sdl.calls(); }

// When SDL2 fails to load, the second library is not tried.
bool ttf_load() { return sdl_load() && g_ttf.load() != nullptr; }
const TtfCalls &ttf() { return g_ttf.calls(); }
