// Names for temporary files that nobody holds yet.
#pragma once

// A full path for a file with a random name of len characters (at most 260)
// in the given character mode (random_string's), with the extension ext (a
// '.' is put before it unless it has one), in the folder chosen from folder:
// none means the temp folder ($temp, else $TMPDIR, else /tmp); one beginning
// with '.' the current folder; C: the root (no other drive is ready); a
// network path (\\server\share) none at all; any other the path itself. A
// missing folder is created (one level) when create is set. The result is a
// static buffer valid until the next call; NULL when no folder can be had or
// 100 names in a row were taken.
//
// make_temp_name only finds a name that is free now: another program may
// take it before the caller creates the file. make_temp_file creates the file
// itself, exclusively and readable by its owner only, so the name is the
// caller's alone; callers that go on to create the file use it.
const char *make_temp_name(const char *folder, const char *ext, int len, int create, int charset);
const char *make_temp_file(const char *folder, const char *ext, int len, int create, int charset);
