// The syntax-colouring printer for script text. A string or block comment
// left open at the end of a line stays open for the next line until a
// request with `reset` set.
#pragma once

struct HighlightRequest {
  int reset;
  char **keywords;  // an entry beginning with '#' names one of the text's own procedures
  int keyword_count;
  const char *line;
  int end_marker;  // print the end-of-line marker before the line end
  int keyword_colour;
  int colour_bits;
  int string_colour;
  int ignore_case;
};

int print_highlighted_line(HighlightRequest r);
