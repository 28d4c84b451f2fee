// Which handlers write their words, and, in checking builds, the check that a
// handler that only reads its words (every one eval does not copy them for)
// leaves their bytes as they were.
// The words are taken in before its call and compared after it; a handler
// that wrote one stops the program with its name and the word's place.
// Elsewhere nothing is done.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/core/interp.h"
#include "engine/vars/kept_forms.h"

// Whether handler may write bytes of its words, so that eval hands it copies
// instead of words shared with values: what the table of built-in commands
// says (engine/core/builtin_table.h; any handler it does not list may), but a
// proc's invoker only reads them. Answered from a cache after the first ask
// (the table never changes).
// Each handler has two slots it may stand in, picked by a hash of its
// address (handlers close together in the program would share a slot by
// their low bits), so that two handlers a loop alternates between do not
// keep putting each other out.
struct ZemloWriterCache {
    static const size_t kSlots = 256;
    zemloCmdFunc handler[kSlots];
    bool writes[kSlots];
    static size_t slot(zemloCmdFunc h) {
        return static_cast<size_t>((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h)) * 0x9E3779B97F4A7C15ull) >>
                                   56) & (kSlots - 2);
    }
};
extern ZemloWriterCache zemlo_writer_cache;
bool zemloLearnWordsWritten(zemloCmdFunc handler);
inline bool zemloWordsWrittenBy(zemloCmdFunc handler) {
    const size_t i = ZemloWriterCache::slot(handler);
    if (zemlo_writer_cache.handler[i] == handler) return zemlo_writer_cache.writes[i];
    if (zemlo_writer_cache.handler[i + 1] == handler) return zemlo_writer_cache.writes[i + 1];
    return zemloLearnWordsWritten(handler);
}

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
