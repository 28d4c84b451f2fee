// Helpers the text commands share: the level and proc name of a report,
// option words, the value behind a "-var" word, writing a variable's value in
// place, and results built in a std::string.
#pragma once

#include <string>

#include "engine/core/value_limits.h"
#include "engine/vars/variables.h"

namespace strcmd {

int level(zemloInterp *interp);
const char *proc(zemloInterp *interp);

// Whether one of argv[from..argc-1] is exactly word.
bool has_word(int argc, char **argv, int from, const char *word);
// Whether the last word is exactly word (and there are at least min_argc words).
bool last_is(int argc, char **argv, int min_argc, const char *word);

// A plain variable (kind auto) of the current frame ("::" reaches the root), or NULL.
zemloVar *plain_var(zemloInterp *interp, const char *name);
inline const char *value_of(const zemloVar *v) { return (v && zemloVarText(v)) ? zemloVarText(v) : ""; }
// The value of the plain variable named word when there is one, else the word.
std::string value_or_word(zemloInterp *interp, const char *word);

// Replaces the value of v and passes it on to the variables v is linked to,
// so that an upvar alias and its target never disagree. A constant is left
// as it is.
void store_value(zemloVar *v, const std::string &text);

// The length of argv[i], a word as eval gave it to the running handler: a
// word shared from a value block is measured by its block, not byte by byte
// (a scan of a long text by position then costs no measure per step).
size_t word_length(zemloInterp *interp, char **argv, int i);

// Longest text a command builds: the one limit of every value.
constexpr size_t kMaxText = ZEMLO_VALUE_MAX;
// Sets text as the result (up to its first NUL byte); code 0.
int set_result(zemloInterp *interp, const std::string &text);
int set_result_long(zemloInterp *interp, long value);
// Sets the n bytes at text (no NUL among them) as the result; code 0. The
// bytes may be a word of the command, never the result itself.
int set_result_bytes(zemloInterp *interp, const char *text, size_t n);

// "%s: Variable '%s' not found at level %i in %s", code 1.
int var_not_found(zemloInterp *interp, const char *cmd, const char *name);
// "%s: Variable '%s', object type 'const' not handled ...", code 1.
int const_refused(zemloInterp *interp, const char *cmd, const char *name);
// "%s: Result too long at level %i in %s", code 1: a text past kMaxText or
// one the memory cannot hold.
int too_long(zemloInterp *interp, const char *cmd);

}  // namespace strcmd
