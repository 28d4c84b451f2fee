// Substitution outside the tokeniser: the subst engine and the expander of
// variable references inside references.
#pragma once

#include "engine/core/interp.h"

char *zemloSubst(zemloInterp *interp, const char *text, int do_vars, int do_cmds,
                 int do_backslashes);
char *zemloDerefIndirect(zemloInterp *interp, const char *text);
int is_array_reference(const char *text);
