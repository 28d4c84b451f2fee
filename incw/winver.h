// The Windows version: numbers, build, service pack, a display name, and
// whether the process is a 32-bit one on 64-bit Windows. Static results stay
// valid until the next call of the same routine.
#pragma once

#include "platform/windows_version.h"

// The kernel's version record; false when the call is missing or fails.
bool rtl_get_version(OsVersionRecord *info);
// The numbers the ordinary version call reports (0 when it fails); on newer
// Windows the compatibility version.
unsigned os_major_version();
unsigned os_minor_version();
// The version numbers, by the ordinary call, the kernel's, or probes; 0 when
// the probing functions cannot be found, else 1.
int get_windows_version(unsigned *major, unsigned *minor, unsigned *build);
// "XP", "7/Server 2008R2", ... or "Unknown Version".
const char *windows_version_name();
unsigned os_build_number();
// The service-pack text (possibly empty); NULL for version 4 and older or
// when the call fails.
const char *os_service_pack();
// "4.10", "10.0"; "0.0" when it cannot be had.
const char *os_version_string();
// os_version_string as a system string; NULL when empty.
char *os_version_bstr();
// 1 when the 32-bit process runs on 64-bit Windows, else 0.
int is_wow64();
