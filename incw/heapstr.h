// Heap strings, bounded copies, ASCII case folding and the byte searches
// every other unit uses. Positions are 1-based; 0 means "not found".
#pragma once

#include <stddef.h>

// Heap strings: NULL means empty; the holder frees with heapstr_free.
// When memory runs out the routines below give NULL as before and also set
// this flag (nothing here clears it), so that the engine can fail the
// command that was running instead of letting the lost text pass. The
// engine also sets it, to HEAPSTR_TOO_LONG for a text past a value's limit.
enum { HEAPSTR_NO_MEMORY = 1, HEAPSTR_TOO_LONG = 2 };
extern int heapstr_alloc_failed;
char *heapstr_append(char **buf, const char *s, int n);
char *heapstr_append_char(char **buf, int c);
char *heapstr_free(char **buf);
// Holds one heap string for a block and frees it on every way out.
struct HeapText {
    char *p = nullptr;
    HeapText() = default;
    ~HeapText() { heapstr_free(&p); }
    HeapText(const HeapText &) = delete;
    HeapText &operator=(const HeapText &) = delete;
};
char *makestr(char **out, unsigned len, int fill);
char *wide_to_ansi(const char16_t *w, int max);
// The UTF-16 unit of one ANSI (Windows-1252) byte; the five bytes the code
// page leaves undefined stand for the control characters of their value.
char16_t ansi_to_unit(unsigned char b);
[[noreturn]] void fatal_exit(const char *msg, int code);

// Bounded copies and lengths: a count n means n text bytes plus a NUL.
char *strcpy_max(char *dst, const char *src, int n);
char *strcat_max(char *dst, const char *src, int n);
int strlen_max(const char *s, int max);
int strlen_upto(const char *s, int max);
char *copy_until_chars(char *dst, const char *src, const char *stops, int n);

// ASCII-only case mapping; bytes 0x80-0xFF map to themselves.
char ascii_toupper(int c);
char ascii_tolower(int c);
char fold_upper(int c);
// Equality of two texts with ASCII case folded; false when either is NULL.
bool equal_nocase(const char *a, const char *b);

// Searches: 1-based position or 0.
int strchr_pos(const char *s, int c);
int strchr_pos_nocase(const char *s, int c);
int strrchr_pos(const char *s, int c);
int strpbrk_pos(const char *s, const char *set);
int strpbrk_pos_nocase(const char *s, const char *set);
int find_any_of(const char *s, const char *set);
int find_set_char(const char *s, const char *set);
int find_set_char_nocase(const char *s, const char *set);
int strrpbrk_pos(const char *s, const char *set);
int strrpbrk_pos_nocase(const char *s, const char *set);
int instr(const char *hay, const char *needle);
int instr_nocase(const char *hay, const char *needle);
int rinstr(const char *hay, const char *needle);
int rinstr_nocase(const char *hay, const char *needle);
