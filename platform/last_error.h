// The last system error as the system's error codes number it: the C
// library's errno turned into the matching Windows error code.
#pragma once

// The Windows code of the last error (0 when none is recorded).
unsigned os_last_error();
// Forgets the last error, so that os_last_error gives 0.
void os_clear_last_error();
// The Windows code for an errno value (0 for 0).
unsigned win_error_from_errno(int err);
