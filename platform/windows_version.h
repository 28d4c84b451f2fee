// The Windows version that the version queries find. This system runs on no
// Windows, so it answers as Windows 10 (22H2) answers a program that carries
// no compatibility manifest: the true version 10.0.19045 from the kernel's
// version call, and the compatibility version 6.2.9200 from the ordinary one.
#pragma once

#include <string>

struct EmulatedWindows {
    unsigned major = 10, minor = 0, build = 19045;                // the true version
    unsigned compat_major = 6, compat_minor = 2, compat_build = 9200;  // what GetVersionEx reports
    std::string service_pack;                                     // the CSD text
    bool has_rtl_get_version = true;    // the kernel's version call can be found
    bool has_version_probes = true;     // VerSetConditionMask and VerifyVersionInfo can be found
    bool has_wow64_query = true;        // IsWow64Process can be found
    bool wow64 = false;                 // a 32-bit process on 64-bit Windows
};

// The version answered; tests may put another in place (NULL restores it).
const EmulatedWindows &emulated_windows();
void emulate_windows(const EmulatedWindows *version);

// The version records as the three Windows calls fill them; false when the
// call fails or cannot be found.
struct OsVersionRecord {
    unsigned major = 0, minor = 0, build = 0, platform = 0;
    std::string csd;
};
bool os_get_version_ex(OsVersionRecord *r);
bool os_rtl_get_version(OsVersionRecord *r);
// VerifyVersionInfo for an equal major, minor and (when above 0) build;
// false when it does not match or cannot be found.
bool os_verify_version(unsigned major, unsigned minor, unsigned build, bool check_minor, bool check_build);
bool os_has_version_probes();
// IsWow64Process for this process: false when it cannot be found.
bool os_is_wow64_process(bool *wow64);
