// Argument arrays: a char ** of heap strings (NULL entries read as empty) whose
// count the holder keeps beside it; an empty array is NULL with count 0. The
// holder owns the array and every entry and releases them with argv_free.
#pragma once

// Maintenance.
char **argv_alloc(char ***list, int count, int len);
int argv_append(char ***list, int count, const char *const *items, int nitems, int max);
int argv_remove(char ***list, int *count, const char *text, short nocase);
void argv_free(char ***list, int count);

// Splitters: each stores a new array in *list (NULL on entry) and returns
// its count; each has its own rule for delimiters and empty fields.
int split_on_chars(const char *text, char ***list, const char *set, int nocase);
int split_on_chars_keep_empty(const char *text, char ***list, const char *set);
int split_on_str(const char *text, char ***list, const char *sep, int keep_empty);
int split_on_str_nocase(const char *text, char ***list, const char *sep);
int split_strtok(const char *text, char ***list, const char *delims);
int split_csv(const char *line, char ***list, int max);
