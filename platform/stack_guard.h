// Room left on the running thread's stack, and a thread with a large stack
// for evaluation, so that deep script recursion ends in an error message
// instead of a crash.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Bytes between the current stack position and the end of this thread's
// stack; a very large number when the bounds cannot be learnt.
size_t stack_bytes_left();
// The lowest address of this thread's stack; 0 when the bounds cannot be
// learnt. stack_bytes_left() is the distance from here to it.
uintptr_t stack_low_end();

// Runs fn(arg) on a new thread whose stack holds `bytes` and waits for it.
// Returns 0, or -1 when no such thread could be made (fn then runs here).
int run_on_large_stack(size_t bytes, void (*fn)(void *), void *arg);
