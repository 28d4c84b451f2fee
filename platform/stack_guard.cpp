/*
 * Learns the running thread's stack bounds once, keeps them in thread-local variables and measures
 * the room left from the address of a local. A thread made with a larger stack learns its own
 * bounds on its first query.
 */
#include "platform/stack_guard.h"

#include <pthread.h>
#include <stdint.h>

namespace {
// Read before every evaluation: the initial-exec model makes each read a
// plain load instead of a call (the code is never in a library loaded later).
__attribute__((tls_model("initial-exec"))) thread_local uintptr_t t_stack_low = 0;  // 0 = not learnt yet
__attribute__((tls_model("initial-exec"))) thread_local bool t_known = false;

void learn_bounds() {
    // Set before anything can fail, so a failed attempt is not repeated at each query; t_stack_low
    // then stays 0.
    t_known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void *addr = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr && size)
        t_stack_low = reinterpret_cast<uintptr_t>(addr);
    pthread_attr_destroy(&attr);
}

struct Job {
    void (*fn)(void *);
    void *arg;
};

void *trampoline(void *p) {
    Job *job = static_cast<Job *>(p);
    job->fn(job->arg);
    return nullptr;
}
}  // namespace

uintptr_t stack_low_end() {
    if (!t_known) learn_bounds();
    return t_stack_low;
}

size_t stack_bytes_left() {
    if (!t_known) learn_bounds();
    if (!t_stack_low) return static_cast<size_t>(-1) / 2;
    char here;
    uintptr_t pos = reinterpret_cast<uintptr_t>(&here);
    // The stack grows downwards, so the distance to the low end is what is left: 0x9000 with a low
    // end of 0x5000 gives 0x4000 bytes.
    return pos > t_stack_low ? pos - t_stack_low : 0;
}

int run_on_large_stack(size_t bytes, void (*fn)(void *), void *arg) {
    Job job{fn, arg};
    pthread_attr_t attr;
    pthread_t tid;
    if (pthread_attr_init(&attr) == 0) {
        bool ok = pthread_attr_setstacksize(&attr, bytes) == 0 &&
                  pthread_create(&tid, &attr, trampoline, &job) == 0;
        pthread_attr_destroy(&attr);
        if (ok) {
            // The job lives on this stack frame, so the thread must end before this function
            // returns.
            pthread_join(tid, nullptr);
            return 0;
        }
    }
    fn(arg);
    return -1;
}
