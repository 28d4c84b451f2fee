// The process's environment and its ids.
#pragma once

// The value of an environment variable; NULL when it is not set.
const char *env_get(const char *name);
// Sets NAME to value for this process and the programs it starts; an empty
// value removes NAME. False for an empty name or one holding "=".
bool env_set(const char *name, const char *value);

unsigned long process_id();
unsigned long thread_id();
