// The pager: shows lines a screenful at a time (PgUp, PgDn, Home, End, Esc),
// and the banner line of the help screens.
#pragma once

// Returns 27 when the user left with Esc, else 0.
int page_lines(char **lines, int count, int header_attr, int end_marker, int paging, int header,
               char **keywords, int keyword_count);
void print_banner(int attr, int fg, int bg);
