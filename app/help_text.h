// The host program's help screen: 85 lines, the first one its header.
#pragma once

extern const char *const help_lines[];
extern const int help_line_count;
