/*
 * Answers version queries from one record, reached through a pointer that starts at a built-in
 * default and that emulate_windows can redirect. Each query reads the record afresh, so a switch
 * shows in the next call. The pointer keeps no copy: a record put in place must live as long as it
 * is in use.
 */
#include "platform/windows_version.h"

namespace {

const EmulatedWindows kWindows10;
const EmulatedWindows *g_current = &kWindows10;

}  // namespace

const EmulatedWindows &emulated_windows() { return *g_current; }

void emulate_windows(const EmulatedWindows *version) { g_current = version ? version : &kWindows10; }

bool os_get_version_ex(OsVersionRecord *r) {
    const EmulatedWindows &w = *g_current;
    *r = OsVersionRecord();
    r->major = w.compat_major, r->minor = w.compat_minor, r->build = w.compat_build;
    r->platform = 2;  // the NT family
    r->csd = w.service_pack;
    return true;
}

bool os_rtl_get_version(OsVersionRecord *r) {
    const EmulatedWindows &w = *g_current;
    *r = OsVersionRecord();
    // The output is already reset here, so a caller that gets false finds zeros, not old values.
    if (!w.has_rtl_get_version) return false;
    r->major = w.major, r->minor = w.minor, r->build = w.build;
    r->platform = 2;
    r->csd = w.service_pack;
    return true;
}

bool os_has_version_probes() { return g_current->has_version_probes; }

bool os_verify_version(unsigned major, unsigned minor, unsigned build, bool check_minor, bool check_build) {
    const EmulatedWindows &w = *g_current;
    if (!w.has_version_probes || major != w.major) return false;
    if (check_minor && minor != w.minor) return false;
    return !check_build || build == w.build;
}

bool os_is_wow64_process(bool *wow64) {
    if (!g_current->has_wow64_query) return false;
    *wow64 = g_current->wow64;
    return true;
}
