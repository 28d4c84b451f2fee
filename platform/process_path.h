// Where the running program lives.
#pragma once

#include <string>

// Full path of the running executable (from /proc/self/exe); empty when unknown.
std::string os_exe_path();
