// The folder of the running program, where its plug-ins and INI file live.
#pragma once

// A new heap string with the folder part of the program's file name, without a
// trailing separator; NULL when it cannot be had. Only the running program can
// be asked on this system, so the module handle must be NULL.
char *get_exe_folder(const void *module);
