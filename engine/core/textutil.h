// Small text helpers shared by the engine's units.
#pragma once

#include <stddef.h>
#include <string.h>

// New heap copy of the first n bytes of s (NULL s gives ""); NULL only when
// memory runs out.
char *zemlo_strndup(const char *s, size_t n);
// New heap copy of s ("" for NULL).
char *zemlo_strdup(const char *s);
// Replaces *slot by a copy of the n bytes of s ("" for NULL); the old text
// is freed, or its block reused when the new text fits it.
void zemlo_replace_n(char **slot, const char *s, size_t n);
// The same for all of s.
inline void zemlo_replace(char **slot, const char *s) { zemlo_replace_n(slot, s, s ? strlen(s) : 0); }
// ASCII-only caseless comparison (<0, 0, >0).
int zemlo_stricmp(const char *a, const char *b);
