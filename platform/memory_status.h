// Memory figures of the machine and of processes.
#pragma once

#include <stdint.h>

struct OsMemoryStatus {
    uint64_t total_phys = 0, avail_phys = 0;        // physical memory
    uint64_t total_page = 0, avail_page = 0;        // memory and swap together
    uint64_t total_virtual = 0, avail_virtual = 0;  // this process's address space
};

// False when the figures cannot be read.
bool os_memory_status(OsMemoryStatus *out);
// Resident bytes of a process (0: this one); -3 when it cannot be read.
long long os_process_memory(unsigned pid);
// Resident KB of a process (0: this one) that it shares with no other
// process; 0 when it cannot be read.
long long os_private_memory_kb(unsigned pid);
