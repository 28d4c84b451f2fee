// The list splitters (each with its own rules) and the word joiner of `let`.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

int TclTokenised3(const char *text, char ***list, short count_only);
int zemloSplitList(const char *text, char ***list, int *quote_eol, short count_only,
                   short keep_empty);
int zemloSplitListLines(const char *text, char ***list, short count_only);
int zemloSplitBlocks(const char *text, char ***list);
// A text of plain words and blanks alone (no tab, line end, quote or brace
// inside its outer blanks): the elements zemloSplitList gives it, each a
// start in text and a length, into runs; their count. -1 and no runs for any
// other text.
struct zemloTextRun {
    const char *at;
    size_t len;
};
int zemloPlainRuns(const char *text, std::vector<zemloTextRun> &runs);
// For the same texts: their element count, and element index (an empty run
// past the last), with no copy; -1 for any other text.
int zemloPlainElement(const char *text, int index, zemloTextRun &element);
int zemloListCount(const char *text);
char *zemloArgsToList(char **words, int count, int first);

// The splitters that a list command may ask for by name (zemloSplitInto, and
// the elements kept beside a variable's text, engine/vars/kept_lists.h). Each has
// its own rules, so the same text may split differently under each.
enum zemloSplitter {
    ZEMLO_SPLIT_WORDS = 0,       // TclTokenised3
    ZEMLO_SPLIT_LIST = 1,        // zemloSplitList, empty elements dropped
    ZEMLO_SPLIT_LIST_EMPTY = 2,  // zemloSplitList, empty elements kept
    ZEMLO_SPLIT_LINES = 3,       // zemloSplitListLines
    ZEMLO_SPLITTERS = 4
};

// A split written into one block: each element's text and a NUL, one after
// another; at[i] is where element i begins, or kSplitEmpty where the splitter
// gives an empty element (a NULL entry in its argument array).
struct zemloSplitBlock {
    std::string text;
    std::vector<size_t> at;
    bool bracketed = false;  // TclTokenised3 met a bracketed section (and printed its line)
};
const size_t kSplitEmpty = static_cast<size_t>(-1);
// The split the splitter how makes of text, into out; its element count.
// quote_eol as zemloSplitList sets it (0 for the others).
int zemloSplitInto(const char *text, int how, int *quote_eol, zemloSplitBlock &out);

// With debugging on, the lines TclTokenised3 prints for the bracketed
// sections of text: a split answered from elements kept of an earlier one
// prints them too, so that what a script shows never depends on what is kept.
void zemloSplitShowBrackets(const char *text);

// While one lives, the splitters print nothing: the checking builds split a
// text a second time to verify a kept form, which is no split of the script's.
struct zemloSplitUnseen {
    zemloSplitUnseen();
    ~zemloSplitUnseen();
    zemloSplitUnseen(const zemloSplitUnseen &) = delete;
    zemloSplitUnseen &operator=(const zemloSplitUnseen &) = delete;
};
