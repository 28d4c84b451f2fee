// The list sorter of lsort and of the sorted listings.
#pragma once

#include <stddef.h>

struct zemloVar;

// order 1 ascending, 2 descending; integer before real before nocase before
// byte order. New heap string, NULL when there is nothing to sort. source:
// the variable whose whole value list is, whose kept elements may serve, or NULL.
// *length, when asked, gets the text's length.
char *zemloSortList(const char *list, int order, short nocase, short integer, short real,
                    zemloVar *source = nullptr, size_t *length = nullptr);
