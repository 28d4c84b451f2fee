/*
 * Reads and changes the environment through the C library and reports the system's process and
 * thread ids.
 */
#include "platform/environment.h"

#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

const char *env_get(const char *name) { return (name && *name) ? getenv(name) : nullptr; }

bool env_set(const char *name, const char *value) {
    if (!name || !*name || strchr(name, '=')) return false;
    // A null value removes NAME too, and removing one that is not set succeeds.
    if (!value || !*value) return unsetenv(name) == 0;
    return setenv(name, value, 1) == 0;
}

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

unsigned long thread_id() { return static_cast<unsigned long>(syscall(SYS_gettid)); }
