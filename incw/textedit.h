// Editing text: deleting from the front, trimming sets of bytes from either
// end, replacing bytes and replacing substrings. The in-place routines never
// make a text longer; the heap-string routines may replace the string.
#pragma once

// Deleting and trimming, in place.
char *shift_left_fill(char *s, int n, int fill);
char *squeeze_char(char *s, int c);  // returns the terminating NUL
char *strip_first_if(char *s, const char *set);
char *strip_last_if(char *s, const char *set);
char *ltrim_set(char *s, const char *set);
char *ltrim_char(char *s, int c);
char *rtrim_set(char *s, const char *set);
char *rtrim_char(char *s, int c);
char *trim_set(char *s, const char *set);

// Replacing bytes, in place.
char *replace_char(char *s, int from, int to);
char *replace_set_chars(char *s, const char *set, int with);

// Replacing substrings. cap is the size of the buffer s, NUL included.
char *replace_first_nocase(char *s, int cap, const char *find, const char *repl);
char *replace_first_nocase_checked(char *s, int cap, const char *find, const char *repl);
void replace_first_nocase_heap(char **text, const char *find, const char *repl);
char *replace_all_dynamic_nocase(char **text, const char *find, const char *repl);
char *replaces_all_dynamic(char **text, const char *find, const char *repl);
char *replace_all(char *s, const char *find, const char *repl, int nocase);
