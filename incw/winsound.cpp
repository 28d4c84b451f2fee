/*
 * Checks a play request, passes it to the platform's audio player and turns the outcome into the
 * multimedia library's -1 or 0.
 */
#include "incw/winsound.h"

#include "platform/audio.h"

int winmm_play_sound(const char *sound, int loop, int from_file, size_t image_size) {
    if (!sound || (from_file && !*sound) || (!from_file && image_size == 0)) {
        audio_stop();
        return 0;
    }
    SoundStart r = from_file ? audio_play_wav_file(sound, loop != 0)
                             : audio_play_wav_image(sound, image_size, loop != 0);
    // A valid WAV with no device to play it (silent) gives 0 too.
    return r == SoundStart::playing ? -1 : 0;
}

void stop_sound() { winmm_play_sound(nullptr, 0, 1); }
