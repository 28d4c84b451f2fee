// Writing code page 437 text into the canvas, one cell per byte.
#pragma once
#include <cstddef>

#include "plugins/zemlo_win/canvas.h"
#include "plugins/zemlo_win/font.h"

namespace zwin {

struct TextStyle {
    FontFace *font = nullptr;  // may be NULL or closed: letters then show as blanks
    int cell_w = 8, cell_h = 12;
    Rgb fg = 0xC0C0C0, bg = 0x000000;
};

// Paints each byte as a cell (background first, then its glyph) from the pixel
// (x, y) rightwards; returns the x after the last cell. Glyphs never spill out of
// their cell, so writing a cell again replaces it wholly.
int draw_text(Canvas &cv, const TextStyle &st, int x, int y, const char *text, size_t len);

}  // namespace zwin
