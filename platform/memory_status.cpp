/*
 * Takes memory figures from the text files under /proc and turns them into bytes or KB. proc_kb
 * picks one "key: N kB" line by name for the machine and process totals, while
 * os_private_memory_kb parses statm itself because that file holds bare page counts. No state is
 * kept, so each call reads the files afresh.
 */
#include "platform/memory_status.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

// The value in KB of the line "key: N kB" of a /proc file; false when missing.
bool proc_kb(const char *path, const char *key, uint64_t *kb) {
    FILE *f = fopen(path, "r");
    if (!f) return false;
    char line[256];
    const size_t n = strlen(key);
    bool found = false;
    while (!found && fgets(line, sizeof line, f)) {
        // The colon test keeps a key from matching a longer name that merely begins with it.
        if (strncmp(line, key, n) != 0 || line[n] != ':') continue;
        unsigned long long v = 0;
        found = sscanf(line + n + 1, "%llu", &v) == 1;
        *kb = v;
    }
    fclose(f);
    return found;
}

std::string proc_path(unsigned pid, const char *file) {
    return (pid ? "/proc/" + std::to_string(pid) : std::string("/proc/self")) + "/" + file;
}

// The user part of the address space of a 64-bit process: 128 TiB less a page.
const uint64_t kUserAddressSpace = (1ull << 47) - 4096;

}  // namespace

bool os_memory_status(OsMemoryStatus *out) {
    *out = OsMemoryStatus();
    uint64_t total = 0, avail = 0, swap_total = 0, swap_free = 0, vm_size = 0;
    if (!proc_kb("/proc/meminfo", "MemTotal", &total)) return false;
    // A kernel that lacks MemAvailable gives MemFree, which leaves out reclaimable cache and so
    // tends to read lower.
    if (!proc_kb("/proc/meminfo", "MemAvailable", &avail)) proc_kb("/proc/meminfo", "MemFree", &avail);
    // A missing swap line leaves its zero, and the page figures then equal the physical ones.
    proc_kb("/proc/meminfo", "SwapTotal", &swap_total);
    proc_kb("/proc/meminfo", "SwapFree", &swap_free);
    proc_kb("/proc/self/status", "VmSize", &vm_size);
    out->total_phys = total * 1024;
    out->avail_phys = avail * 1024;
    out->total_page = (total + swap_total) * 1024;
    out->avail_page = (avail + swap_free) * 1024;
    out->total_virtual = kUserAddressSpace;
    // The values are unsigned, so the comparison keeps a larger VmSize from wrapping round.
    out->avail_virtual = vm_size * 1024 < kUserAddressSpace ? kUserAddressSpace - vm_size * 1024 : 0;
    return true;
}

long long os_process_memory(unsigned pid) {
    uint64_t kb = 0;
    // A kernel thread has no VmRSS line and gives -3 as well.
    if (!proc_kb(proc_path(pid, "status").c_str(), "VmRSS", &kb)) return -3;
    return static_cast<long long>(kb * 1024);
}

long long os_private_memory_kb(unsigned pid) {
    FILE *f = fopen(proc_path(pid, "statm").c_str(), "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0, shared = 0;
    const int got = fscanf(f, "%llu %llu %llu", &size, &resident, &shared);
    fclose(f);
    if (got != 3 || resident < shared) return 0;
    const long page_kb = sysconf(_SC_PAGESIZE) / 1024;
    // With 5000 resident and 2000 shared pages of 4 KB this gives 3000 * 4 = 12000.
    return static_cast<long long>((resident - shared) * static_cast<unsigned long long>(page_kb > 0 ? page_kb : 4));
}
