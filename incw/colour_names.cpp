// Colour names and numbers as every colour-taking command reads them.
#include <strings.h>

#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/numsyntax.h"

// The index is the colour number, so the order must stay: RED is 12.
static const char *const colour_names[16] = {
    "BLACK", "DARKBLUE", "DARKGREEN", "DARKCYAN", "DARKRED", "DARKMAGENTA", "DARKYELLOW", "GREY",
    "DARKGREY", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "YELLOW", "WHITE",
};

uint8_t colour_from_name(const char *name) {
  if (!name || !*name) return 0;
  static const struct {
    const char *name;
    uint8_t colour;
  } aliases[] = {{"white", 15}, {"gray", 7}, {"grey", 7}, {"darkgrey", 8}, {"darkgray", 8}};
  for (const auto &a : aliases)
    if (strcasecmp(name, a.name) == 0) return a.colour;
  for (int i = 0; i < 16; ++i)
    if (strcasecmp(name, colour_names[i]) == 0) return (uint8_t)i;
  // Numbers keep their low eight bits, so "263" gives 7; values above 15 are not cut to a
  // foreground colour.
  if (is_numeric_chars(name)) return (uint8_t)(crt_atoi(name) & 0xFF);
  return 7;
}

// Moves the colour to bits 4-7, the form set_text_background expects: "RED" gives 192.
int bg_colour_from_name(const char *name) { return colour_from_name(name) << 4; }
