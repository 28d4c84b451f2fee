// Small text helpers shared by the engine's units.
#pragma once

#include <stddef.h>

// New heap copy of the first n bytes of s (NULL s gives ""); NULL only when
// memory runs out.
char *zemlo_strndup(const char *s, size_t n);
// New heap copy of s ("" for NULL).
char *zemlo_strdup(const char *s);
// Replaces *slot by a copy of s ("" for NULL); the old text is freed.
void zemlo_replace(char **slot, const char *s);
// ASCII-only caseless comparison (<0, 0, >0).
int zemlo_stricmp(const char *a, const char *b);
