/*
 * Passes each query to the platform layer and returns its answer unchanged.
 */
#include "incw/procmem.h"

#include "platform/memory_status.h"

long long process_memory_used(unsigned pid) { return os_process_memory(pid); }

long long private_working_set(unsigned pid) { return os_private_memory_kb(pid); }
