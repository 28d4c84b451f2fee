// Small helpers shared by the variable, array, stack and store commands.
#pragma once

#include <string>
#include <vector>

#include "engine/core/interp.h"

struct zemloVar;

namespace varcmd {

// Level of the current frame (0 without one).
int level(zemloInterp *interp);
// Whether messages that are shown only while verbose or debugging would show.
bool chatty();
// Runs a handler with words made from texts; the words live for the call.
int run_handler(zemloInterp *interp, zemloCmdFunc handler, const std::vector<std::string> &words);
// Sets the result to a copy of text.
void set_result(zemloInterp *interp, const char *text);
void set_result(zemloInterp *interp, const std::string &text);
void set_result_long(zemloInterp *interp, long n);
// Appends one list element: braced when it holds a blank or tab, "{}" when empty.
void append_item(std::string &out, const char *text);
// Whether v (named name) is a constant that cmd must not write; reports the
// refusal when it is (refuse_const_write).
bool refuse_const(zemloInterp *interp, const char *cmd, const char *name, const zemloVar *v);
// Number of elements of an array variable (0 without a table).
long element_count(const zemloVar *v);
// The text of a word that may be absent.
inline const char *word(int argc, char **argv, int i) {
    return (i < argc && argv[i]) ? argv[i] : "";
}

}  // namespace varcmd
