// A Linux screensaver host makes the saver's window itself and hands it over:
// its id in $XSCREENSAVER_WINDOW or after "-window-id", or "-root" for the
// screen. With the start request the simulation draws into that window; and
// a run that finds no display at all says how to run it off-screen.
#pragma once

enum HostWindowAsk { HOST_WINDOW_NONE, HOST_WINDOW_ID, HOST_WINDOW_ROOT, HOST_WINDOW_NO_ID };

// False for the preview request ("/p" and a word after it) and the configure
// request ("/c", "/c:..."), as the script reads them; true otherwise (the
// start request "/s", or no request at all).
bool host_is_start_request(int argc, char **argv);

// The window asked for: "-window-id ID" first, then the host's window
// (env_window, the value of XSCREENSAVER_WINDOW), then "-root". *id_text is
// the id's text for HOST_WINDOW_ID; HOST_WINDOW_NO_ID is "-window-id" last.
HostWindowAsk host_window_asked(int argc, char **argv, const char *env_window, const char **id_text);

// Settles the display before the script runs. With the start request and a
// host window: the drawing plug-in is pointed at it, a window smaller than
// 1280 x 720 gets the preview request added to the script's arguments, and
// SIGTERM and SIGINT end the run at once with 0. Without any display: one
// line says so. Gives 0 to go on, else the exit status after a message.
int host_prepare_display(int argc, char **argv, char ***script_args, int *count);
