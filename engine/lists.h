// The list splitters (each with its own rules) and the word joiner of `let`.
#pragma once

int TclTokenised3(const char *text, char ***list, short count_only);
int zemloSplitList(const char *text, char ***list, int *quote_eol, short count_only,
                   short keep_empty);
int zemloSplitListLines(const char *text, char ***list, short count_only);
int zemloSplitBlocks(const char *text, char ***list);
int zemloListCount(const char *text);
char *zemloArgsToList(char **words, int count, int first);
