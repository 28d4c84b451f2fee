// Code page 437 glyphs: line and block glyphs meet their neighbours, letters
// stay inside their cell.
#include <gtest/gtest.h>

#include <string>

#include "plugins/zemlo_win/cp437.h"
#include "plugins/zemlo_win/font.h"
#include "plugins/zemlo_win/text.h"

using namespace zwin;

namespace {

constexpr Rgb kFg = 0xFFFFFF, kBg = 0x000080;
constexpr int W = 8, H = 12;

// Draws the bytes as a row of 8 x 12 cells on a canvas with a spare cell around.
Canvas row_of(const std::string &bytes, FontFace *font = nullptr) {
    Canvas cv;
    cv.resize(W * int(bytes.size() + 2), H * 3, 0x123456);
    TextStyle st;
    st.font = font;
    st.fg = kFg;
    st.bg = kBg;
    draw_text(cv, st, W, H, bytes.data(), bytes.size());
    return cv;
}

bool row_solid(const Canvas &cv, int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
        if (cv.get(x, y) != kFg) return false;
    return true;
}

bool column_solid(const Canvas &cv, int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        if (cv.get(x, y) != kFg) return false;
    return true;
}

}  // namespace

TEST(Cp437, UnicodeOfKnownBytes) {
    struct Case {
        unsigned char byte;
        uint32_t cp;
    } cases[] = {{4, 0x2666}, {16, 0x25BA}, {17, 0x25C4}, {19, 0x203C}, {24, 0x2191}, {25, 0x2193},
                 {'A', 'A'},  {127, 0x2302}, {128, 0x00C7}, {179, 0x2502}, {205, 0x2550}, {219, 0x2588},
                 {224, 0x03B1}, {254, 0x25A0}, {255, 0x00A0}};
    for (const Case &c : cases) EXPECT_EQ(cp437_to_unicode(c.byte), c.cp) << int(c.byte);
}

TEST(Cp437, EveryLineAndBlockGlyphIsDrawnByRule) {
    for (int b = 176; b <= 223; ++b) {
        Canvas cv;
        cv.resize(W, H);
        EXPECT_TRUE(draw_rule_glyph(cv, 0, 0, W, H, (unsigned char)b, kFg)) << b;
        int lit = 0;
        for (Rgb p : cv.pixels) lit += p == kFg;
        EXPECT_GT(lit, 0) << b;
    }
    Canvas cv;
    cv.resize(W, H);
    EXPECT_FALSE(draw_rule_glyph(cv, 0, 0, W, H, 'A', kFg));
    // The underscore is kept on the cell's bottom row, where a font's would be cut off.
    EXPECT_TRUE(draw_rule_glyph(cv, 0, 0, W, H, '_', kFg));
    EXPECT_EQ(cv.get(0, H - 1), kFg);
    EXPECT_EQ(cv.get(W - 1, H - 1), kFg);
    EXPECT_EQ(cv.get(0, H - 2), 0u);
}

TEST(Cp437, HorizontalLinesRunUnbrokenAcrossCells) {
    // single: ─ ┬ ┼ ─ ; double: ═ ╦ ╬ ═ ; the rows of the strokes must be solid.
    Canvas single = row_of("\xC4\xC2\xC5\xC4");
    EXPECT_TRUE(row_solid(single, H + H / 2, W, 5 * W));
    Canvas dbl = row_of("\xCD\xCB\xCD\xCD");
    int d = 2;
    EXPECT_TRUE(row_solid(dbl, H + H / 2 - d, W, 5 * W));
    EXPECT_TRUE(row_solid(dbl, H + H / 2 + d, W, W + W));  // ═ lower stroke through its cell
    EXPECT_NE(dbl.get(W + 3, H + H / 2), kFg);             // and the gap between the strokes
}

TEST(Cp437, VerticalLinesJoinRowsAndCornersMeet) {
    // Three cells stacked: ║ above ╚ and │ above └, drawn on rows one to three.
    Canvas cv;
    cv.resize(3 * W, 5 * H, 0);
    TextStyle st;
    st.fg = kFg;
    st.bg = kBg;
    const char *col_single[] = {"\xDA", "\xB3", "\xC0"};  // ┌ │ └
    const char *col_double[] = {"\xC9", "\xBA", "\xC8"};  // ╔ ║ ╚
    for (int r = 0; r < 3; ++r) {
        draw_text(cv, st, 0, (r + 1) * H, col_single[r], 1);
        draw_text(cv, st, W, (r + 1) * H, col_double[r], 1);
    }
    EXPECT_TRUE(column_solid(cv, W / 2, H + H / 2, 3 * H + H / 2));
    EXPECT_TRUE(column_solid(cv, W + W / 2 - 2, H + H / 2 - 2, 3 * H + H / 2 + 2));  // outer stroke
    EXPECT_TRUE(column_solid(cv, W + W / 2 + 2, H + H / 2 + 2, 3 * H + H / 2 - 2));  // inner stroke
    // ┌ turns right: its stroke reaches the right edge of the cell at the centre row.
    EXPECT_EQ(cv.get(W - 1, H + H / 2), kFg);
    EXPECT_NE(cv.get(0, H + H / 2 - 3), kFg);
}

TEST(Cp437, BlocksAndShades) {
    Canvas cv = row_of("\xDB\xDC\xDF\xDD\xDE\xB0\xB1\xB2");
    auto lit = [&](int cell) {
        int n = 0;
        for (int y = H; y < 2 * H; ++y)
            for (int x = (cell + 1) * W; x < (cell + 2) * W; ++x) n += cv.get(x, y) == kFg;
        return n;
    };
    EXPECT_EQ(lit(0), W * H);
    EXPECT_EQ(lit(1), W * H / 2);
    EXPECT_EQ(cv.get(W * 2, H + H - 1), kFg);  // ▄ fills the bottom
    EXPECT_EQ(cv.get(W * 2, H), kBg);
    EXPECT_EQ(cv.get(W * 3, H), kFg);  // ▀ fills the top
    EXPECT_EQ(lit(3), W * H / 2);
    EXPECT_EQ(cv.get(W * 4, H + 1), kFg);  // ▌ left half
    EXPECT_EQ(cv.get(W * 5 - 1, H + 1), kBg);
    EXPECT_EQ(lit(5), W * H / 4);
    EXPECT_EQ(lit(6), W * H / 2);
    EXPECT_EQ(lit(7), W * H * 3 / 4);
}

TEST(Text, BlankPaintsBackgroundAndLettersStayInTheirCell) {
    FontFace font;
    ASSERT_TRUE(font.open(find_font_file(), 12)) << "a monospaced font must be installed";
    Canvas cv = row_of(" A\xFF" "W", &font);
    auto count = [&](int cell, Rgb c) {
        int n = 0;
        for (int y = H; y < 2 * H; ++y)
            for (int x = (cell + 1) * W; x < (cell + 2) * W; ++x) n += cv.get(x, y) == c;
        return n;
    };
    EXPECT_EQ(count(0, kBg), W * H);
    EXPECT_EQ(count(2, kBg), W * H);
    EXPECT_LT(count(1, kBg), W * H);  // the A has ink
    EXPECT_GT(count(1, kBg), W * H / 3);
    // Nothing outside the written cells changed.
    for (int x = 0; x < cv.width; ++x) {
        EXPECT_EQ(cv.get(x, H - 1), 0x123456u);
        EXPECT_EQ(cv.get(x, 2 * H), 0x123456u);
    }
}

TEST(Text, SignalGlyphsComeFromTheFont) {
    FontFace font;
    ASSERT_TRUE(font.open(find_font_file(), 12));
    for (unsigned char b : {4, 15, 16, 17, 19, 24, 25}) EXPECT_NE(font.glyph(cp437_to_unicode(b)), nullptr) << int(b);
}

TEST(Text, EveryGlyphShowsAtEverySize) {
    struct Size {
        int pixels;
        bool grid;  // the 8 x 12 grid cell, else the font's own cell
    } sizes[] = {{12, true}, {points_to_pixels(6), false}, {points_to_pixels(8), false}, {points_to_pixels(18), false}};
    for (const Size &sz : sizes) {
        FontFace font;
        ASSERT_TRUE(font.open(find_font_file(), sz.pixels));
        TextStyle st;
        st.font = &font;
        st.fg = kFg;
        st.bg = kBg;
        if (!sz.grid) {
            st.cell_w = font.advance();
            st.cell_h = font.line_height();
        }
        for (int b = 1; b < 256; ++b) {
            Canvas cv;
            cv.resize(st.cell_w, st.cell_h);
            char c = char(b);
            draw_text(cv, st, 0, 0, &c, 1);
            int ink = 0;
            for (Rgb p : cv.pixels) ink += p != kBg;
            if (cp437_is_blank((unsigned char)b)) {
                EXPECT_EQ(ink, 0) << "byte " << b << " at " << sz.pixels << " px";
            } else {
                EXPECT_GT(ink, 0) << "byte " << b << " at " << sz.pixels << " px";
            }
        }
    }
}
