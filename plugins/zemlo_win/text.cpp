/*
 * Paints a run of bytes cell by cell: background first, then nothing for a blank, a rule-drawn
 * shape where one exists, and otherwise the font's mask, blended in and cropped to the cell.
 */
#include "plugins/zemlo_win/text.h"

#include <algorithm>

#include "plugins/zemlo_win/cp437.h"

namespace zwin {

namespace {

void draw_font_glyph(Canvas &cv, const TextStyle &st, int x, int y, unsigned char byte) {
    if (!st.font || !st.font->is_open()) return;
    const GlyphMask *m = st.font->glyph(cp437_to_unicode(byte));
    if (!m) m = st.font->glyph('?');
    if (!m) return;
    // Centres the mask. One 10 wide in an 8 wide cell gets ox = -1, so i runs from 1 to 8 and one
    // column is cropped on each side.
    int ox = (st.cell_w - m->width) / 2, oy = (st.cell_h - m->height) / 2;
    for (int j = std::max(0, -oy); j < m->height && oy + j < st.cell_h; ++j)
        for (int i = std::max(0, -ox); i < m->width && ox + i < st.cell_w; ++i)
            cv.blend(x + ox + i, y + oy + j, st.fg, m->alpha[size_t(j) * m->width + i]);
}

}  // namespace

int draw_text(Canvas &cv, const TextStyle &st, int x, int y, const char *text, size_t len) {
    for (size_t k = 0; k < len; ++k, x += st.cell_w) {
        if (x >= cv.width) {  // the rest is off the canvas: only the position moves on
            // Summed in 64 bits and capped, so a long text cannot overflow the int returned.
            long long end = x + (long long)(len - k) * st.cell_w;
            return int(std::min<long long>(end, 10000000));
        }
        unsigned char byte = (unsigned char)text[k];
        cv.fill_rect(x, y, st.cell_w, st.cell_h, st.bg);
        if (cp437_is_blank(byte)) continue;
        if (draw_rule_glyph(cv, x, y, st.cell_w, st.cell_h, byte, st.fg)) continue;
        draw_font_glyph(cv, st, x, y, byte);
    }
    return x;
}

}  // namespace zwin
