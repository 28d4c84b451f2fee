// Small pieces the list commands share: owned splits, the element writers,
// index words and the guard that turns a thrown exception into a report.
#pragma once

#include <string>

#include "engine/core/interp.h"
#include "engine/core/value_limits.h"
#include "engine/vars/kept_lists.h"

namespace listcmd {

// The current frame's level, for the " at level %i in %s" tail of messages.
int level(zemloInterp *interp);

// One split of a list text, released on every path: the splitter's own
// elements, or ones kept for the variable the text came from (read-only).
using Elements = zemloListSplit;

// The three list tokenisers, each filling a fresh Elements; source: the
// variable whose whole value text is (zemloWordVar), or NULL; block: the
// value block text is the text of (zemloWordValue), or NULL.
void split_words(const char *text, Elements &out, zemloVar *source = nullptr);  // TclTokenised3
void split_list(const char *text, Elements &out, short keep_empty,             // zemloSplitList
                int *quote_eol = nullptr, zemloVar *source = nullptr, zemloValue *block = nullptr);
void split_lines(const char *text, Elements &out);                              // zemloSplitListLines

// "{e}" when e holds a blank or a tab, else e itself.
void put_braced(std::string &out, const char *e);
// As put_braced, but an empty element is written "{}" so that it survives
// the next split of the written list.
void put_element(std::string &out, const char *e);
// The same, with one blank before it unless out is still empty.
void add_braced(std::string &out, const char *e);

// The index word when it is a plain decimal of at most nine digits; else -1.
int plain_index(const char *w);

// Whether the word starts with "end", with or without case.
bool begins_end(const char *word, bool nocase);

void set_result(zemloInterp *interp, const std::string &text);
// The result becomes the list written in b, keeping its elements.
void set_list_result(zemloInterp *interp, zemloListBuilder &b);

// Whether name is a constant that the command must not write; reports the
// refusal when it is.
bool refuse_const(zemloInterp *interp, const char *cmd, const char *name);

void report_exception(const char *where);

// Runs a handler body; a thrown exception is reported under `where` and
// gives code 1, so no command takes the process down with it.
template <typename Body>
int guarded(const char *where, Body body) {
    try {
        return body();
    } catch (...) {
        zemloPassOnNoMemory();
        report_exception(where);
        return 1;
    }
}

}  // namespace listcmd
