// The system's message texts for Windows error codes.
#pragma once

// The message for code (0: the last error), without its trailing full stop
// and line end, as a new heap string; NULL when there is no message.
char *win_error_text(int code);
