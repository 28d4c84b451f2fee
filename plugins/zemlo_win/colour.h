// Colour words of the drawing commands: a name or "#RRGGBB".
#pragma once
#include "plugins/zemlo_win/canvas.h"

namespace zwin {

// Reads a colour word; false (and *out untouched) when it is neither a known
// name (any case) nor "#" with six hexadecimal digits.
bool parse_colour(const char *word, Rgb *out);

}  // namespace zwin
