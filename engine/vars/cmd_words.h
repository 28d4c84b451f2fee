// Small helpers the command handlers share: a word that is never
// NULL, the level of the running frame for messages, and the reports of a
// text too long for the system and of a write to a constant.
#pragma once

#include <stddef.h>

#include "engine/core/interp.h"

inline const char *word_at(char **argv, int i) { return (argv && argv[i]) ? argv[i] : ""; }

inline int frame_level(const zemloInterp *interp) {
    return (interp && interp->callframe) ? interp->callframe->level : 0;
}

// "CMD: WHAT too long (N characters, at most MAX)", with result as the
// result; code 1.
int report_too_long(zemloInterp *interp, char **argv, const char *what, size_t length, size_t max,
                    const char *result);

// "CMD: Can't assign to const 'NAME'" when v is a constant: the variable
// store's own writer takes a constant as readily as any variable, so every
// command that writes asks first. True when it refused.
bool refuse_const_write(zemloInterp *interp, const char *cmd, const char *name, const zemloVar *v);
