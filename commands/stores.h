// The store command: a process-wide table of named text accumulators.
#pragma once

#include "engine/core/interp.h"

class Buffer;

// One store: name NULL for the default store.
struct zemloStoreEntry {
    char *name;
    Buffer *buffer;
};

int zemloCommandStore(zemloInterp *interp, int argc, char **argv, void *privdata);
