// WAV playback as the multimedia library offers it: from a file or from a
// whole WAV file image in memory, asynchronous, optionally looping.
#pragma once

#include <stddef.h>

// sound NULL or empty stops any sound and gives 0. Otherwise plays the file
// (from_file set) or the image of image_size bytes at sound, replacing the
// sound playing; -1 when the sound was accepted and plays, else 0. The image
// is copied, so the caller may release it at once.
int winmm_play_sound(const char *sound, int loop, int from_file, size_t image_size = 0);
// Stops any sound.
void stop_sound();
