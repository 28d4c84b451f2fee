/*
 * Maps code page 437 bytes to Unicode and paints the line, block and shade characters straight
 * into a canvas cell. draw_rule_glyph sets up a Cell and picks the shape by byte; line characters
 * go through a table of arms to draw_lines. Strokes are given in cell coordinates and clipped in
 * Cell::rect, so they may run past the edge on purpose. A false result means that nothing was
 * drawn and the caller has to show the byte another way.
 */
#include "plugins/zemlo_win/cp437.h"

#include <algorithm>

namespace zwin {

namespace {

const uint16_t kLow[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                           0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                           0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                           0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

const uint16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Arms of the line glyphs 179..218: up, down, left, right; 0 none, 1 single, 2 double.
const uint8_t kArms[40][4] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0},
    {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1},
    {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1},
    {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},
    {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1}};

// One glyph cell being drawn: clips every stroke to the cell.
struct Cell {
    Canvas &cv;
    int x, y, w, h;
    Rgb fg;
    int t;  // stroke thickness
    void rect(int rx, int ry, int rw, int rh) const {
        int x0 = std::max(rx, 0), y0 = std::max(ry, 0);
        int x1 = std::min(rx + rw, w), y1 = std::min(ry + rh, h);
        if (x1 > x0 && y1 > y0) cv.fill_rect(x + x0, y + y0, x1 - x0, y1 - y0, fg);
    }
    // Horizontal stroke on row yy from column a to column b (both included).
    void hseg(int a, int b, int yy) const {
        // Centres the thickness on the line: t = 3 starts one pixel earlier, so columns 2 to 6
        // become 1 to 7. With t = 1 or 2 the offset is 0.
        int o = (t - 1) / 2;
        rect(std::min(a, b) - o, yy - o, std::abs(b - a) + t, t);
    }
    void vseg(int a, int b, int xx) const {
        int o = (t - 1) / 2;
        rect(xx - o, std::min(a, b) - o, t, std::abs(b - a) + t);
    }
};

void draw_lines(const Cell &c, const uint8_t arms[4]) {
    const int U = arms[0], D = arms[1], L = arms[2], R = arms[3];
    // d is the distance of each double stroke from the centre. In a cell 8 wide and 16 high the
    // centre is (4, 8) and d is 2, so double strokes lie on columns 2 and 6 or rows 6 and 10.
    const int cx = c.w / 2, cy = c.h / 2, d = std::max(2, c.w / 4);
    // Outer ends lie beyond the cell and are clipped back, so strokes reach the very edge and join
    // those of the next cell.
    const int far_x = c.w + c.t, far_y = c.h + c.t;
    const bool vdouble = U == 2 || D == 2, hdouble = L == 2 || R == 2;
    // Single arms; two opposite singles form one straight stroke.
    if (L == 1 && R == 1) {
        c.hseg(-c.t, far_x, cy);
    } else {
        // Where the double line runs both up and down, a single arm ends at its near stroke; where
        // it goes one way only, the arm crosses to the far stroke and closes the corner. At width
        // 8, the left arm of byte 182 ends at column 2 and that of 183 at column 6.
        int inner = vdouble ? ((U && D) ? d : -d) : 0;  // distance past the centre
        if (L == 1) c.hseg(-c.t, cx - inner, cy);
        if (R == 1) c.hseg(cx + inner, far_x, cy);
    }
    if (U == 1 && D == 1) {
        c.vseg(-c.t, far_y, cx);
    } else {
        // The same rule with the axes exchanged.
        int inner = hdouble ? ((L && R) ? d : -d) : 0;
        if (U == 1) c.vseg(-c.t, cy - inner, cx);
        if (D == 1) c.vseg(cy + inner, far_y, cx);
    }
    // Double arms: each of the two strokes stops where it meets the crossing arm.
    auto stop = [d](int meets, bool goes_on, int outer_double) {
        if (meets) return meets == 2 ? -d : 0;  // negative: stop short of the centre
        if (goes_on) return 0;
        return outer_double == 2 ? d : 0;
    };
    if (L == 2) {
        c.hseg(-c.t, cx + stop(U, R != 0, D), cy - d);
        c.hseg(-c.t, cx + stop(D, R != 0, U), cy + d);
    }
    if (R == 2) {
        // Right and lower arms grow away from the centre the other way, so the distance is
        // subtracted.
        c.hseg(cx - stop(U, L != 0, D), far_x, cy - d);
        c.hseg(cx - stop(D, L != 0, U), far_x, cy + d);
    }
    if (U == 2) {
        c.vseg(-c.t, cy + stop(L, D != 0, R), cx - d);
        c.vseg(-c.t, cy + stop(R, D != 0, L), cx + d);
    }
    if (D == 2) {
        c.vseg(cy - stop(L, U != 0, R), far_y, cx - d);
        c.vseg(cy - stop(R, U != 0, L), far_y, cx + d);
    }
}

// Shades pick pixels by their position on the canvas, so neighbouring cells tile.
void draw_shade(const Cell &c, int level) {
    for (int j = 0; j < c.h; ++j)
        for (int i = 0; i < c.w; ++i) {
            int px = c.x + i, py = c.y + j;
            // In each 2 by 2 block, level 1 sets one pixel, level 2 two and level 3 three.
            bool on = level == 1 ? (px % 2 == 0 && py % 2 == 0)
                    : level == 2 ? ((px + py) % 2 == 0)
                                 : !(px % 2 == 1 && py % 2 == 1);
            if (on) c.cv.set(px, py, c.fg);
        }
}

}  // namespace

uint32_t cp437_to_unicode(unsigned char byte) {
    if (byte < 32) return kLow[byte];
    if (byte < 127) return byte;
    // Byte 127 lies in neither table, so it is answered here; kHigh starts at 128.
    if (byte == 127) return 0x2302;
    return kHigh[byte - 128];
}

// These three map to a space or a no-break space.
bool cp437_is_blank(unsigned char byte) { return byte == 0 || byte == 32 || byte == 255; }

bool draw_rule_glyph(Canvas &cv, int x, int y, int w, int h, unsigned char byte, Rgb fg) {
    // One pixel of stroke for each 8 of width, but at least 1, so narrow cells still show lines.
    Cell c{cv, x, y, w, h, fg, std::max(1, w / 8)};
    if (byte >= 179 && byte <= 218) {
        draw_lines(c, kArms[byte - 179]);
        return true;
    }
    switch (byte) {
    case 176: draw_shade(c, 1); return true;
    case 177: draw_shade(c, 2); return true;
    case 178: draw_shade(c, 3); return true;
    case 219: c.rect(0, 0, w, h); return true;
    // Taking h - h / 2 gives the odd row to the lower half: at height 15 it covers rows 7 to 14
    // and byte 223 rows 0 to 6, with no gap.
    case 220: c.rect(0, h / 2, w, h - h / 2); return true;
    case 221: c.rect(0, 0, w / 2, h); return true;
    case 222: c.rect(w / 2, 0, w - w / 2, h); return true;
    case 223: c.rect(0, 0, w, h / 2); return true;
    case '_': c.rect(0, h - c.t, w, c.t); return true;  // the font's sits below the cell
    case 254: {
        // About five eighths of the width, rounded: width 8 gives a 5 pixel square, starting at
        // column 1.
        int s = std::max(2, (w * 5 + 4) / 8);
        c.rect((w - s) / 2, (h - s) / 2, s, s);
        return true;
    }
    default: return false;
    }
}

}  // namespace zwin
