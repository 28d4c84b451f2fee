// The system libraries that SDL brings in for sound and for the window system
// report their own failures on standard error, so a machine without a sound
// card or without a desktop session would show lines of theirs at every run.
// These hand each library a report hook that drops them (the library's own
// way to be quiet), once per process, before SDL starts what loads it; the
// program's own output is never touched. C names: the drawing plug-in, which
// starts SDL itself, finds them in the program that loads it.
#pragma once

// Before SDL's audio starts: the ALSA sound library.
extern "C" void quiet_sound_libraries(void);
// Before SDL's video starts: the Wayland client library (SDL asks for a
// compositor before it tries X).
extern "C" void quiet_window_libraries(void);
