#include "platform/process_info.h"

#include <unistd.h>

#include "incw/strarray.h"

extern char **environ;

int process_exe_path(char *out, int n) {
    if (!out || n < 2) return 0;
    ssize_t len = readlink("/proc/self/exe", out, static_cast<size_t>(n) - 1);
    if (len <= 0) {
        out[0] = '\0';
        return 0;
    }
    out[len] = '\0';
    return 1;
}

int process_environment(char ***list) {
    int count = 0;
    for (char **e = environ; e && *e; e++) count = argv_append(list, count, e, 1, 0);
    return count;
}
