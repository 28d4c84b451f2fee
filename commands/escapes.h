// List text writing, escaping against substitution, backslash decoding, and
// the commands escape, unescape and subst.
#pragma once

#include "engine/interp.h"

char *zemloListJoin(char **words, int count, int limit);
char *zemloEscape(const char *text);
char *zemloEscapeListChars(const char *text);
char *zemloUnescapeCrLfTab(char *text);
char *zemloSubstAdapter(zemloInterp *interp, const char *text, short do_vars, short do_commands,
                        short do_backslashes);

int zemloCommandEscape(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUnescape(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSubst(zemloInterp *interp, int argc, char **argv, void *privdata);
