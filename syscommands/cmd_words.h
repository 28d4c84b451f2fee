// Small helpers the system command handlers share: a word that is never
// NULL and the level of the running frame for messages.
#pragma once

#include "engine/interp.h"

inline const char *word_at(char **argv, int i) { return (argv && argv[i]) ? argv[i] : ""; }

inline int frame_level(const zemloInterp *interp) {
    return (interp && interp->callframe) ? interp->callframe->level : 0;
}
