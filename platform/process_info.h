// Facts about the running process: its executable and its environment.
#pragma once

// Full path of the running program into out (n bytes); 0 when it cannot be had.
int process_exe_path(char *out, int n);
// The environment as "NAME=value" entries, an argument array the caller frees
// with argv_free; returns the count.
int process_environment(char ***list);
