#include "plugins/zemlo_win/display.h"

#include <SDL.h>

#include "plugins/zemlo_win/host_services.h"
#include "plugins/zemlo_win/keys.h"
#include "plugins/zemlo_win/screen.h"
#include "plugins/zemlo_win/x11_guard.h"

namespace zwin {

bool Display::init_video() {
    if (video_) return true;
    // The host handles Ctrl+C itself; SDL must not turn it into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The picture is drawn in memory and copied to the window as it stands; a
    // texture for that would load an OpenGL driver (tens of megabytes) for
    // nothing. The environment variable of the same name still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    host_before_video_starts();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    host_after_video_started(SDL_GetCurrentVideoDriver());
    video_ = true;
    return true;
}

bool Display::open_window(int *width, int *height) {
    close();
    if (!init_video()) return false;
    bool sized = *width > 0 && *height > 0;
    Uint32 flags = SDL_WINDOW_SHOWN | (sized ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Window *w = SDL_CreateWindow("Zemlo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     sized ? *width : 1280, sized ? *height : 720, flags);
    if (!w) {
        close();
        return false;
    }
    window_ = w;
    closed_ = false;
    SDL_GetWindowSize(w, width, height);
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

bool Display::open_foreign(uintptr_t handle, int *width, int *height) {
    close();
    // An id of no window would make the X library end the program.
    if (handle == 0 || !x11_window_exists(handle) || !init_video()) return false;
    guard_foreign_window(handle);
    SDL_Window *w = SDL_CreateWindowFrom(reinterpret_cast<void *>(handle));
    if (!w) {
        close();
        return false;
    }
    listen_to_foreign_window(w);
    window_ = w;
    foreign_ = true;
    handle_ = handle;
    closed_ = false;
    SDL_GetWindowSize(w, width, height);
    return true;
}

void Display::close() {
    if (display_lost()) {
        // Every call into SDL's video now would wait on the dead connection.
        window_ = nullptr;
        foreign_ = video_ = false;
        return;
    }
    if (window_) {
        SDL_Window *w = static_cast<SDL_Window *>(window_);
        if (!foreign_) SDL_StopTextInput();
        SDL_DestroyWindow(w);
        window_ = nullptr;
    }
    if (foreign_) release_foreign_window();
    foreign_ = false;
    if (video_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        // The last user of SDL also releases what SDL keeps for the whole process.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
}

void Display::present(const Canvas &cv, bool cursor, int cursor_x, int cursor_y) {
    if (!window_ || closed_ || cv.width <= 0 || (foreign_ && foreign_window_lost())) return;
    SDL_Window *w = static_cast<SDL_Window *>(window_);
    SDL_Surface *target = SDL_GetWindowSurface(w);
    if (!target) return;
    SDL_Surface *src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgb *>(cv.pixels.data()), cv.width, cv.height,
                                                          32, cv.width * 4, SDL_PIXELFORMAT_RGB888);
    if (!src) return;
    if (src->w == target->w && src->h == target->h) SDL_BlitSurface(src, nullptr, target, nullptr);
    else SDL_BlitScaled(src, nullptr, target, nullptr);
    SDL_FreeSurface(src);
    if (cursor) {
        SDL_Rect r{cursor_x, cursor_y + kCellH - 2, kCellW, 2};
        SDL_FillRect(target, &r, SDL_MapRGB(target->format, 0xC0, 0xC0, 0xC0));
    }
    SDL_UpdateWindowSurface(w);
}

bool Display::pump() {
    if (!window_) return !closed_;
    if (foreign_ && foreign_window_lost()) closed_ = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                exposed_ = true;
            break;
        case SDL_KEYDOWN: {
            int codes[2];
            int n = key_codes(ev.key.keysym.sym, (ev.key.keysym.mod & KMOD_CTRL) != 0, codes);
            for (int i = 0; i < n; ++i) push_console_key(codes[i]);
            break;
        }
        case SDL_TEXTINPUT:
            for (const char *p = ev.text.text; *p; ++p)
                if ((unsigned char)*p >= 32 && (unsigned char)*p < 127) push_console_key((unsigned char)*p);
            break;
        default: break;
        }
    }
    return !closed_;
}

}  // namespace zwin
