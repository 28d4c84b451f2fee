// System strings: texts that the shell, clipboard and version queries hand
// back to their caller, who releases them with sys_string_free.
#pragma once

// A new NUL-terminated copy of the first len bytes of s (NULL s: len zero bytes).
char *sys_string_alloc(const char *s, unsigned len);
void sys_string_free(char *s);
