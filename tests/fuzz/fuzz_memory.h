// The memory limit of one fuzz input, in the sanitizer build (its allocator
// tells the bytes now live; elsewhere there is no limit).
//
// An allocation that would take the input's live bytes past its limit is
// refused as the machine would refuse it: malloc, calloc and realloc give
// NULL (the linker sends the program's own calls of them here, --wrap), and
// operator new throws std::bad_alloc. The refusal is handed to the watch on
// failures, so the command that met it must fail. One met outside every
// script (the text routines, the preprocessor's own work) is a finding at
// once: the program names it and ends with kMemoryOverrun.
#pragma once

#include <stddef.h>

enum { kMemoryOverrun = 6 };

// Starts the next input's limit: from now its live bytes may grow by at
// most limit bytes.
void fuzz_memory_begin_input(size_t limit);
// Ends it: the fuzz target's own work between inputs has no limit.
void fuzz_memory_end_input();

// While one lives, allocations on this thread are not held to the limit
// (the fuzz target's own records).
struct FuzzExempt {
    FuzzExempt();
    ~FuzzExempt();
    FuzzExempt(const FuzzExempt &) = delete;
    FuzzExempt &operator=(const FuzzExempt &) = delete;
};
