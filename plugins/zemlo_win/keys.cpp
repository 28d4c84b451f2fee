/*
 * Translates SDL key codes into console codes and passes codes on to the host's queue. key_codes
 * tries the single-byte keys first, then the two-code table, then Ctrl with a letter;
 * push_console_key delivers one code per call, so a prefix must be pushed before its second code.
 */
#include "plugins/zemlo_win/keys.h"

#include <SDL.h>
#include <dlfcn.h>

namespace zwin {

namespace {

struct Extended {
    int sdl_key;
    int prefix, code;
};

const Extended kExtended[] = {
    {SDLK_UP, 224, 72},     {SDLK_DOWN, 224, 80},   {SDLK_LEFT, 224, 75},   {SDLK_RIGHT, 224, 77},
    {SDLK_HOME, 224, 71},   {SDLK_END, 224, 79},    {SDLK_PAGEUP, 224, 73}, {SDLK_PAGEDOWN, 224, 81},
    {SDLK_INSERT, 224, 82}, {SDLK_DELETE, 224, 83}, {SDLK_F1, 0, 59},       {SDLK_F2, 0, 60},
    {SDLK_F3, 0, 61},       {SDLK_F4, 0, 62},       {SDLK_F5, 0, 63},       {SDLK_F6, 0, 64},
    {SDLK_F7, 0, 65},       {SDLK_F8, 0, 66},       {SDLK_F9, 0, 67},       {SDLK_F10, 0, 68},
    {SDLK_F11, 224, 133},   {SDLK_F12, 224, 134},
};

using PushFn = void (*)(int);

}  // namespace

int key_codes(int sdl_key, bool ctrl, int out[2]) {
    switch (sdl_key) {
    case SDLK_ESCAPE: out[0] = 27; return 1;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out[0] = 13; return 1;
    case SDLK_BACKSPACE: out[0] = 8; return 1;
    case SDLK_TAB: out[0] = 9; return 1;
    default: break;
    }
    // Ctrl is not looked at here, so Ctrl+Up gives 224, 72 just as Up does.
    for (const Extended &e : kExtended)
        if (e.sdl_key == sdl_key) {
            out[0] = e.prefix;
            out[1] = e.code;
            return 2;
        }
    // Letters map to 1 to 26: Ctrl+C gives 99 - 97 + 1 = 3.
    if (ctrl && sdl_key >= SDLK_a && sdl_key <= SDLK_z) {
        out[0] = sdl_key - SDLK_a + 1;
        return 1;
    }
    // Plain letters end here with no code; Display::pump takes their characters from text input
    // events instead.
    return 0;
}

void push_console_key(int code) {
    // The host exports its queue when it has one; a host without it simply
    // does not hear the window's keys.
    static PushFn push = reinterpret_cast<PushFn>(dlsym(RTLD_DEFAULT, "console_key_push"));
    if (push) push(code);
}

}  // namespace zwin
