/*
 * Copies facts about the process into memory the caller owns: the target of /proc/self/exe and
 * duplicates of the environment strings.
 */
#include "platform/process_info.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern char **environ;

int process_exe_path(char *out, int n) {
    if (!out || n < 2) return 0;
    // One byte is held back because readlink adds no terminator: with n = 256 at most 255 bytes
    // are read.
    ssize_t len = readlink("/proc/self/exe", out, static_cast<size_t>(n) - 1);
    if (len <= 0) {
        out[0] = '\0';
        return 0;
    }
    out[len] = '\0';
    return 1;
}

int process_environment(char ***list) {
    int total = 0;
    while (environ && environ[total]) total++;
    if (!list || total == 0) return 0;
    char **entries = static_cast<char **>(calloc(static_cast<size_t>(total), sizeof(char *)));
    if (!entries) return 0;
    // An entry that finds no memory is left out, as the rest still serve.
    int count = 0;
    for (int i = 0; i < total; i++)
        if (char *copy = strdup(environ[i])) entries[count++] = copy;
    // No entries means no list: the array is freed here and *list stays untouched.
    if (count == 0) {
        free(entries);
        return 0;
    }
    *list = entries;
    return count;
}
