// Two measures of a process's memory.
#pragma once

// The working set (resident bytes) of a process; -3 when it cannot be read.
long long process_memory_used(unsigned pid);
// The private part of a process's working set in KB (pid 0: this process):
// the resident pages it shares with no other, 4 KB each; 0 when the process
// cannot be read.
long long private_working_set(unsigned pid);
