// The fuzz target: the first byte of an input picks the routine, the rest is
// the text handed to it (up to its first NUL, as the runner reads files).
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

enum { kFuzzRoutines = 7 };

// The routine an input's first byte picks, by name.
const char *fuzz_routine_name(uint8_t first);

// True when that routine runs scripts, which may loop for as long as they
// are written to; the others must always end soon.
bool fuzz_routine_runs_scripts(uint8_t first);
