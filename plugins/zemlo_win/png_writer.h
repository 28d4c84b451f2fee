// Saving the canvas as a PNG picture (screenshots for people and tests).
#pragma once
#include <string>

#include "plugins/zemlo_win/canvas.h"

namespace zwin {

// Writes an 8-bit RGB PNG, replacing a file there (which keeps its
// permissions) only once the picture is whole; false when it cannot be written.
bool write_png(const Canvas &cv, const std::string &path);
// Reads a PNG back into a canvas (any bit depth or colour type libpng can
// expand); false when the file is missing or no PNG.
bool read_png(const std::string &path, Canvas *out);

}  // namespace zwin
