// SDL2 and SDL2_ttf, which the display, the dialogs, the clipboard and sound
// use, loaded when a script first needs one of them: a run that never shows a
// window nor plays a sound never maps them (nor what they bring: the window
// systems' and sound servers' libraries). Without them installed, the callers
// fall back as they do without a display or an audio device.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#define ZEMLO_SDL_CALLS(X)                                                                                   \
    X(WasInit) X(Quit) X(InitSubSystem) X(QuitSubSystem) X(SetHint) X(ClearError) X(GetCurrentVideoDriver) \
    X(GetDesktopDisplayMode) X(PumpEvents) X(HasClipboardText) X(GetClipboardText) X(SetClipboardText)     \
    X(free) X(ShowMessageBox) X(CreateWindow) X(DestroyWindow) X(RaiseWindow) X(SetWindowInputFocus)       \
    X(GetWindowSurface) X(UpdateWindowSurface) X(GetWindowID) X(IsTextInputActive) X(StartTextInput)       \
    X(StopTextInput) X(WaitEventTimeout) X(PushEvent) X(MapRGB) X(FillRect) X(SetClipRect) X(UpperBlit)    \
    X(FreeSurface) X(OpenAudioDevice) X(CloseAudioDevice) X(PauseAudioDevice) X(LockAudioDevice)           \
    X(UnlockAudioDevice) X(RWFromFile) X(RWFromConstMem) X(LoadWAV_RW) X(FreeWAV) X(NewAudioStream)       \
    X(AudioStreamPut) X(AudioStreamFlush) X(AudioStreamAvailable) X(AudioStreamGet) X(FreeAudioStream)

#define ZEMLO_TTF_CALLS(X)                                                                                   \
    X(Init) X(Quit) X(OpenFont) X(CloseFont) X(FontHeight) X(FontLineSkip) X(SizeUTF8) X(RenderUTF8_Blended)

// SDL_Foo is called as sdl().Foo, TTF_Foo as ttf().Foo.
#define ZEMLO_SDL_MEMBER(name) decltype(&::SDL_##name) name;
struct SdlCalls {
    ZEMLO_SDL_CALLS(ZEMLO_SDL_MEMBER)
};
#undef ZEMLO_SDL_MEMBER
#define ZEMLO_TTF_MEMBER(name) decltype(&::TTF_##name) name;
struct TtfCalls {
    ZEMLO_TTF_CALLS(ZEMLO_TTF_MEMBER)
};
#undef ZEMLO_TTF_MEMBER

// Loads SDL2 on the first call; false when it cannot be loaded.
bool sdl_load();
// True when SDL2 is in the process already (loaded here, or by a plug-in
// linked with it); it is never loaded for this.
bool sdl_loaded();
// SDL2's calls, once sdl_load() or sdl_loaded() has said true.
const SdlCalls &sdl();

// The same for SDL2_ttf (which needs SDL2).
bool ttf_load();
const TtfCalls &ttf();
