// Read-only questions about text: bracket matching, character classes and
// counts, wildcard matching; plus the thousands formatter, a repeated-byte
// printer, the comparators and the string-array sort.
#pragma once

// Brackets and balance. Positions are 1-based.
int match_bracket(const char *s, char open, char close);  // -1 open, -3 empty, -4 open == close
int match_bracket_simple(const char *s, char open, char close);
int bracket_balance(const char *s, const char *open, const char *close);

// Character classes and counts (ASCII only).
int is_space_char(int c);
int is_operator_start(const char *s);
int is_all_alnum(const char *s);
int is_all_alpha(const char *s);
int count_char(const char *s, int c);
int count_set_chars(const char *s, const char *set);
int count_set_chars_nocase(const char *s, const char *set);

// '*' any run, '?' one byte; the whole text against the whole pattern.
int wildcard_match(const char *text, const char *pattern, short nocase);

// Number text with sep between groups of group digits. out holds
// FORMAT_THOUSANDS_SIZE bytes; the result never passes it.
enum { FORMAT_THOUSANDS_SIZE = 256 };
char *format_thousands(const char *src, char *out, int decimals, char sep, int group);
char *format_thousands_static(const char *src, int decimals, char sep, int group);
char *format_int_thousands(int n, int decimals, char sep, int group);
void print_repeat(int c, int count, int newline);

// Comparators: negative, 0 or positive. NULL entries compare as empty texts.
int compare_str_asc(const char *const *a, const char *const *b);
int compare_str_desc(const char *const *a, const char *const *b);
int compare_stri_asc(const char *const *a, const char *const *b);
int compare_stri_desc(const char *const *a, const char *const *b);
int compare_doubles(const double *a, const double *b);
int compare_uint(const unsigned *a, const unsigned *b);

// Stable: entries that compare equal keep their order.
void sort_strings(char ***array, int count, short ascending, short nocase);
