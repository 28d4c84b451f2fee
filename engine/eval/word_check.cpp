// Which handlers write their words, and the check that a reading handler
// leaves its words alone.
#include "engine/eval/word_check.h"

#include "engine/core/builtin_table.h"
#include "engine/eval/procs.h"

ZemloWriterCache zemlo_writer_cache;

bool zemloLearnWordsWritten(zemloCmdFunc handler) {
    // A proc's invoker binds its parameters to the words' values.
    const bool writes = handler != zemloCallProc && zemloHandlerWritesWords(handler);
    // The first slot takes the handler learnt last; the one it held moves to
    // the second.
    const size_t i = ZemloWriterCache::slot(handler);
    zemlo_writer_cache.handler[i + 1] = zemlo_writer_cache.handler[i];
    zemlo_writer_cache.writes[i + 1] = zemlo_writer_cache.writes[i];
    zemlo_writer_cache.handler[i] = handler;
    zemlo_writer_cache.writes[i] = writes;
    return writes;
}

#if ZEMLO_KEPT_VERIFYING
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A long word is taken in by its length and both ends: a command given a
// long list word again and again would otherwise rehash it every time.
const size_t kWhole = 64 * 1024, kEnds = 4096;

uint64_t mix(uint64_t h, const char *p, size_t n) {
    for (size_t i = 0; i < n; i++) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t word_hash(const char *w) {
    const size_t n = strlen(w);
    uint64_t h = mix(1469598103934665603ull ^ n, w, n <= kWhole ? n : kEnds);
    return n <= kWhole ? h : mix(h, w + n - kEnds, kEnds);
}

bool only_reads(zemloCmdFunc handler) { return !zemloWordsWrittenBy(handler); }

}  // namespace

ZemloWordsSeen::ZemloWordsSeen(zemloCmdFunc handler, int argc, char **argv) : argv_(argv) {
    if (!argv || !only_reads(handler)) return;
    for (int i = 0; i < argc && i < kWords; i++) {
        at_[i] = argv[i];
        hash_[i] = argv[i] ? word_hash(argv[i]) : 0;
    }
    count_ = argc < kWords ? argc : kWords;
}

void ZemloWordsSeen::check() const {
    for (int i = 0; i < count_; i++) {
        if (!at_[i] || argv_[i] != at_[i] || word_hash(at_[i]) == hash_[i]) continue;
        fprintf(stderr, "command '%s' wrote its word %d, though its handler only reads its words\n",
                argv_[0] && argv_[0] != at_[i] ? argv_[0] : "", i);
        fflush(stderr);
        abort();
    }
}
#endif
