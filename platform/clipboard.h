// The clipboard: the display's when there is one, else one kept inside this
// process (so scripts on machines without a display still have one). Texts
// are UTF-8, as the window system keeps them.
#pragma once

#include <string>

// How many formats the clipboard holds (text, a picture): 0 when it is empty.
int os_clipboard_format_count();
// The clipboard's text; false when it holds no text.
bool os_clipboard_text(std::string *text);
// Empties the clipboard and puts the text on it.
bool os_clipboard_set_text(const std::string &text);
// Empties the clipboard.
bool os_clipboard_empty();
// Puts a picture of the screen on the clipboard in place of what it held.
// Only the in-process clipboard can take one (it keeps the fact, not the
// pixels); false on a display's clipboard, which is left as it is.
bool os_clipboard_put_screen_picture();
