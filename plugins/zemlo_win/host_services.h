// What the program that loads the plug-in does around SDL's start when it
// offers it: it keeps the sound and window-system libraries from printing
// their own failures, and holds a connection to the X display so that the
// server does not reset between the windows and queries that come and go.
// A program without these (a test) simply goes without.
#pragma once

namespace zwin {

void host_before_audio_starts();
void host_before_video_starts();
// With SDL's video running on the driver of that name.
void host_after_video_started(const char *driver);

}  // namespace zwin
