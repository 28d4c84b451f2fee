// Small questions to the file system: existence, kind, size, room, moves.
// Truth values are 16-bit; wildcards "*" and "?" are allowed where stated.
#pragma once

#include <stdint.h>
#include <stdio.h>

short path_exists(const char *path);  // wildcards allowed
char *full_path(const char *name, char *buf);  // buf holds 260 characters
short is_directory(const char *path);
short dir_exists(const char *path);
short dir_exists_nowild(const char *path);
uint64_t file_size64(const char *path);
uint32_t file_size32(const char *path);
uint32_t file_size_find(const char *path);
uint32_t file_size_stdio(const char *path);
uint64_t stream_length(FILE *f);
short stream_is_valid(FILE *f);
// 1 moved, 0 failed, -1 no source, -2 target exists and overwrite is clear.
int move_file_checked(const char *source, const char *target, short overwrite);
// Windows drive-type numbers: 0 unknown, 1 no root, 3 fixed.
unsigned drive_type(const char *path);
short drive_is_ready(const char *path);  // -1 for true
int64_t disk_free_bytes(const char *path);
int64_t disk_total_bytes(const char *path);
