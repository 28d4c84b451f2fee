// Plug-in libraries: `lib` loads a shared library at run time, registers the
// commands it exports and hands it the engine routines its commands need.
#pragma once

#include "engine/core/interp.h"

struct zemloModuleEntry {
    char *name;    // the library file's stem (heap copy); compared without case
    void *handle;  // what the system loader returned
};

// Loaded libraries in the order of loading; NULL and 0 when none.
extern zemloModuleEntry *zemlo_modules;
extern int zemlo_module_count;

// Folder for libraries named without one; empty unless something sets it, so
// the loader's own search finds them.
extern char zemlo_plugin_folder[261];

int zemloCommandLib(zemloInterp *interp, int argc, char **argv, void *privdata);

// For plug-ins, found by name in the running program: reports text (a command
// name first, no line end) as the interpreter reports its own failures, with
// the call level and proc appended. Returns what zemloReportError returns.
extern "C" int zemlo_plugin_report(zemloInterp *interp, const char *text);
