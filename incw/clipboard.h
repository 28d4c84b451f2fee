// The text clipboard. Truth values are -1 (true) and 0; texts handed back
// are system strings that the caller frees with sys_string_free.
#pragma once

// The clipboard's text; NULL when it holds no text or an empty one.
char *clipboard_get_text();
// Empties the clipboard: -1 when done, 0 when it could not be.
int clipboard_clear();
// Puts text on the clipboard, after the text it holds when append is set and
// it holds some. NULL or empty text changes nothing and gives 0.
int clipboard_set_text(const char *text, int append);
// -1 when the clipboard holds nothing at all, else 0.
int clipboard_is_empty();
