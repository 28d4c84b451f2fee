// Shared libraries loaded at run time (plug-ins).
#pragma once

// Opens a library. A file name without a folder is looked for beside the
// executable first and then along the system loader's path (never in the
// current folder); a name with a folder is opened as given. "\" counts as "/".
// NULL when it cannot be loaded.
void *dynlib_open(const char *file);
// Address of an exported symbol, or NULL.
void *dynlib_symbol(void *lib, const char *name);
// Releases a library opened by dynlib_open; 1 when done.
int dynlib_close(void *lib);
