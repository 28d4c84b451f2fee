// The list sorter of lsort and of the sorted listings.
#pragma once

// order 1 ascending, 2 descending; integer before real before nocase before
// byte order. New heap string, NULL when there is nothing to sort.
char *zemloSortList(const char *list, int order, short nocase, short integer, short real);
