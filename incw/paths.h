// Path text: taking a Windows-style path apart and putting pieces together.
// "\" and "/" both separate; a drive prefix is a letter and ":". Output
// buffers hold 260 characters and a NUL; each routine clears them first.
#pragma once

enum { PATH_MAX_CHARS = 260 };

char *get_dir_part(const char *path, char *out, int n);
char *get_dir_part_static(const char *path);
char *get_file_name(const char *path, char *out);
char *get_file_name_static(const char *path);
char *get_extension(const char *path, char *out);
char *get_extension_static(const char *path);
char *get_file_stem(const char *path, char *out);
char *path_strip_levels(char *path, int n);
char *add_trailing_slash(char *path, int sep);
char *add_extension(char *path, const char *ext);
short is_root_path(const char *path);
short has_wildcard(const char *text);
