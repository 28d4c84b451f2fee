/*
 * Answers version questions from three sources: the ordinary version call, the kernel's record,
 * and yes-or-no probes for a given version. get_windows_version tries them in that order, and
 * windows_version_name makes a table key of its numbers. The smaller routines query afresh on each
 * call and let the ordinary major number decide which source to use.
 */
#include "incw/winver.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "incw/sysstring.h"

namespace {

struct VersionName {
    const char *key, *name;
};
// Keys are compared as whole strings, so the order of the rows does not matter; a version without
// a row has no name.
const VersionName kNames[] = {
    {"3.1", "NT"},
    {"3.51", "NT"},
    {"4.0", "NT"},
    {"4.1", "98"},
    {"4.9", "ME"},
    {"5.0", "2000"},
    {"5.1", "XP"},
    {"5.2", "2003/XP64"},
    {"6.0", "Vista/Server 2008"},
    {"6.1", "7/Server 2008R2"},
    {"6.2", "8/Server 2012"},
    {"6.3", "8.1/Server 2012R2"},
    {"6.4", "10/Server 2016"},
    {"6.5", "12/Server 2019"},
};

// Steps 7 to 9 of the version query: where the kernel's call is missing,
// the numbers are found by asking whether the system is a given version.
void probe_version(unsigned *major, unsigned *minor, unsigned *build) {
    for (unsigned m : {6u, 7u})
        if (!*major && os_verify_version(m, 0, 0, false, false)) *major = m;
    for (unsigned n = 0; n <= 20 && !*minor; n++)
        if (os_verify_version(*major, n, 0, true, false)) *minor = n;
    if (!*major || !*minor) return;
    // Builds are asked in rising order and the first one accepted is kept; with none accepted
    // *build stays the 0 that get_windows_version stored.
    for (unsigned b = 1; b <= 9998; b++)
        if (os_verify_version(*major, *minor, b, true, true)) {
            *build = b;
            return;
        }
}

}  // namespace

bool rtl_get_version(OsVersionRecord *info) { return os_rtl_get_version(info); }

unsigned os_major_version() {
    OsVersionRecord r;
    return os_get_version_ex(&r) ? r.major : 0;
}

unsigned os_minor_version() {
    OsVersionRecord r;
    return os_get_version_ex(&r) ? r.minor : 0;
}

int get_windows_version(unsigned *major, unsigned *minor, unsigned *build) {
    *major = os_major_version(), *minor = 0, *build = 0;
    // The 0 of a failed ordinary call also lands here, not only version 4 and older.
    if (*major <= 4) {
        *minor = os_minor_version();
        *build = os_build_number();
        return 1;
    }
    *major = 0;
    OsVersionRecord r;
    // From major 6 on the ordinary call may give the compatibility version, so its record is used
    // only below that.
    if (os_get_version_ex(&r) && r.major < 6) {
        *major = r.major, *minor = r.minor, *build = r.build;
        return 1;
    }
    if (!os_has_version_probes()) return 0;
    if (rtl_get_version(&r)) {
        *major = r.major, *minor = r.minor, *build = r.build;
        return 1;
    }
    probe_version(major, minor, build);
    return 1;
}

const char *windows_version_name() {
    unsigned major = 0, minor = 0, build = 0;
    if (!get_windows_version(&major, &minor, &build)) return "Unknown Version";
    char text[32];
    // 6 and 1 give "6.1", which finds "7/Server 2008R2".
    snprintf(text, sizeof text, "%1.1u.%u", major, minor);
    // The key holds four characters: 10.10 is looked up as 10.1.
    const std::string key = std::string(text).substr(0, 4);
    for (const VersionName &n : kNames)
        if (key == n.key) return n.name;
    return "Unknown Version";
}

unsigned os_build_number() {
    OsVersionRecord r;
    if (os_major_version() < 5) return os_get_version_ex(&r) ? r.build : 0;
    return rtl_get_version(&r) ? r.build : 0;
}

const char *os_service_pack() {
    static char csd[128];
    if (os_major_version() <= 4) return nullptr;
    OsVersionRecord r;
    if (!os_get_version_ex(&r)) return nullptr;
    // The record ends with this call, so its text is copied to static storage, cut to 127
    // characters if longer.
    snprintf(csd, sizeof csd, "%s", r.csd.c_str());
    return csd;
}

const char *os_version_string() {
    static char text[7];
    // Written first, so that a failing call below leaves this text as the result.
    snprintf(text, sizeof text, "0.0");
    OsVersionRecord r;
    if (os_major_version() <= 4) {
        // The minor number gets at least two digits here: 4 and 0 give "4.00", while the other
        // branch would give "4.0".
        if (os_get_version_ex(&r)) snprintf(text, sizeof text, "%1.1u.%2.2u", r.major, r.minor);
    } else if (rtl_get_version(&r)) {
        snprintf(text, sizeof text, "%u.%u", r.major, r.minor);
    }
    return text;
}

char *os_version_bstr() {
    const char *v = os_version_string();
    return *v ? sys_string_alloc(v, unsigned(strlen(v))) : nullptr;
}

int is_wow64() {
    bool wow64 = false;
    return os_is_wow64_process(&wow64) && wow64 ? 1 : 0;
}
