// Checking builds: a handler that only reads its words (every one eval does
// not copy them for, engine/builtin_table.h) leaves their bytes as they were.
// The words are taken in before its call and compared after it; a handler
// that wrote one stops the program with its name and the word's place.
// Elsewhere nothing is done.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/interp.h"
#include "engine/kept_forms.h"

#if ZEMLO_KEPT_VERIFYING
class ZemloWordsSeen {
public:
    ZemloWordsSeen(zemloCmdFunc handler, int argc, char **argv);
    // Compares the words with what was taken in (none when the handler may
    // write them).
    void check() const;

private:
    static const int kWords = 32;
    char **argv_;
    int count_ = 0;
    const char *at_[kWords];
    uint64_t hash_[kWords];
};
#else
class ZemloWordsSeen {
public:
    ZemloWordsSeen(zemloCmdFunc, int, char **) {}
    void check() const {}
};
#endif
