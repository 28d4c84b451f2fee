// Code page 437: the Unicode character each byte shows, and the glyphs drawn by
// rule instead of taken from the font (lines, blocks and shades must meet their
// neighbours exactly, which font outlines do not promise at every size).
#pragma once
#include <cstdint>

#include "plugins/zemlo_win/canvas.h"

namespace zwin {

uint32_t cp437_to_unicode(unsigned char byte);

// True for bytes that show nothing but their background (0, blank, 255).
bool cp437_is_blank(unsigned char byte);

// Draws a line, block or shade glyph (or the underscore, kept inside the cell) into the cell at (x, y) of w x h pixels in
// colour fg; false when the byte is not one of those (the font draws it).
bool draw_rule_glyph(Canvas &cv, int x, int y, int w, int h, unsigned char byte, Rgb fg);

}  // namespace zwin
