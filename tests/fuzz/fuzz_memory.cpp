// The memory limit of one fuzz input (fuzz_memory.h): the wraps of malloc,
// calloc and realloc, and the replaced throwing operator new.
#include "tests/fuzz/fuzz_memory.h"

#include <stdio.h>
#include <stdlib.h>

#include <new>

#include "tests/fuzz/fuzz_failures.h"

// The sanitizer allocator's own accounts; absent (NULL) in other builds.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void *p) __attribute__((weak));

namespace {

// The inputs run on one thread; another thread's allocations are never refused.
thread_local size_t g_limit = 0;      // 0: no limit now
thread_local size_t g_base = 0;       // live bytes when the input began
thread_local size_t g_unchecked = 0;  // bytes asked for since the live count was last read
thread_local int g_exempt = 0;

// Reading the live count sums the allocator's statistics; small requests
// are let through until a mebibyte of them has gone by.
const size_t kCheckAfter = size_t(1) << 20;
const size_t kAlwaysCheck = size_t(64) << 10;

bool fits(size_t n) {
    if (!g_limit || g_exempt || !__sanitizer_get_current_allocated_bytes) return true;
    g_unchecked += n;
    if (n < kAlwaysCheck && g_unchecked < kCheckAfter) return true;
    g_unchecked = 0;
    size_t live = __sanitizer_get_current_allocated_bytes();
    size_t used = live > g_base ? live - g_base : 0;
    return n <= g_limit && used <= g_limit - n;
}

void refused(size_t n) {
    if (g_exempt) return;
    FuzzExempt exempt;
    if (fuzz_watch_refused(n)) return;
    fflush(stdout);
    fprintf(stderr, "zemlo_fuzz: memory limit of %zu MB reached outside any script (an allocation of %zu bytes)\n",
            g_limit >> 20, n);
    fflush(stderr);
    std::_Exit(kMemoryOverrun);
}

}  // namespace

FuzzExempt::FuzzExempt() { g_exempt++; }
FuzzExempt::~FuzzExempt() { g_exempt--; }

void fuzz_memory_begin_input(size_t limit) {
    g_unchecked = 0;
    g_base = __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes() : 0;
    g_limit = __sanitizer_get_current_allocated_bytes ? limit : 0;
}

void fuzz_memory_end_input() { g_limit = 0; }

extern "C" {
void *__real_malloc(size_t n);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *p, size_t n);

void *__wrap_malloc(size_t n) {
    void *p = fits(n) ? __real_malloc(n) : nullptr;
    if (!p && n) refused(n);
    return p;
}

void *__wrap_calloc(size_t count, size_t size) {
    size_t n = size && count > static_cast<size_t>(-1) / size ? static_cast<size_t>(-1) : count * size;
    void *p = fits(n) ? __real_calloc(count, size) : nullptr;
    if (!p && n) refused(n);
    return p;
}

void *__wrap_realloc(void *p, size_t n) {
    size_t old = p && __sanitizer_get_allocated_size ? __sanitizer_get_allocated_size(p) : 0;
    void *q = n <= old || fits(n - old) ? __real_realloc(p, n) : nullptr;
    if (!q && n) refused(n);
    return q;
}
}

// The sanitizer build's throwing operator new ends the program when memory
// runs out; replaced, it throws as any other build does. The sanitizer's
// nothrow form underneath keeps its records of which form made a block.
// (A libFuzzer build links that runtime statically and keeps its own.)
#if defined(__SANITIZE_ADDRESS__) && !defined(FUZZ_KEEP_OPERATOR_NEW)
namespace {
void *allocate(size_t n, bool array) {
    void *p = fits(n) ? (array ? ::operator new[](n, std::nothrow) : ::operator new(n, std::nothrow)) : nullptr;
    if (!p) {
        refused(n);
        throw std::bad_alloc();
    }
    return p;
}
}  // namespace

void *operator new(size_t n) { return allocate(n, false); }
void *operator new[](size_t n) { return allocate(n, true); }
#endif
