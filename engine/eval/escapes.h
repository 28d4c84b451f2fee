// List text writing, escaping against substitution and backslash decoding.
#pragma once

#include "engine/core/interp.h"

char *zemloListJoin(char **words, int count, int limit);
char *zemloEscape(const char *text);
char *zemloEscapeListChars(const char *text);
char *zemloUnescapeCrLfTab(char *text);
char *zemloSubstAdapter(zemloInterp *interp, const char *text, short do_vars, short do_commands,
                        short do_backslashes);
