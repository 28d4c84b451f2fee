// WAV playback and tones on the default audio device. A sound plays on the
// device's own thread while the program goes on; a new sound replaces the one
// playing and a looping sound plays until it is stopped. Without an audio
// device nothing sounds and nothing fails.
#pragma once

#include <stddef.h>

enum class SoundStart {
    playing,  // the sound is playing
    invalid,  // no such file, or no WAV data that can be played
    silent,   // a valid WAV, but there is no audio device to play it on
};

// Plays a WAV file, replacing whatever plays; a file that is not a regular
// file is never opened (so a pipe cannot block the program).
SoundStart audio_play_wav_file(const char *path, bool loop);
// Plays a whole WAV file image held in memory; the data is copied.
SoundStart audio_play_wav_image(const void *data, size_t size, bool loop);
// Stops the sound playing, if any.
void audio_stop();
// True while a sound is playing (a looping one until it is stopped).
bool audio_playing();

// Sounds a tone of hz for ms milliseconds and waits until it has ended; with
// no audio device it waits as long. A frequency outside 37..32767 Hz is
// refused at once (false), as the Windows tone generator refuses it.
bool audio_tone(int hz, int ms);
