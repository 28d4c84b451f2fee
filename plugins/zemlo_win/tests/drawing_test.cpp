// Pixels of the drawing primitives at known places.
#include <gtest/gtest.h>

#include "plugins/zemlo_win/canvas.h"
#include "plugins/zemlo_win/colour.h"

using namespace zwin;

namespace {

constexpr Rgb kInk = 0xFF0000;

// The whole column is scanned, so a stray pixel of the colour anywhere in it also upsets the
// count.
int count_in_column(const Canvas &cv, int x, Rgb c) {
    int n = 0;
    for (int y = 0; y < cv.height; ++y) n += cv.get(x, y) == c;
    return n;
}

int count_in_row(const Canvas &cv, int y, Rgb c) {
    int n = 0;
    for (int x = 0; x < cv.width; ++x) n += cv.get(x, y) == c;
    return n;
}

}  // namespace

TEST(Line, HorizontalAndVerticalLinesAreAsThickAsTheirWidth) {
    for (int width = 1; width <= 6; ++width) {
        Canvas cv;
        cv.resize(40, 40);
        draw_line(cv, 5, 20, 30, 20, kInk, width);
        // Column 15 lies well inside the ends 5 and 30, so its lit pixels give the thickness
        // alone, for even widths too.
        EXPECT_EQ(count_in_column(cv, 15, kInk), width) << "width " << width;
        EXPECT_EQ(cv.get(5, 20), kInk);
        EXPECT_EQ(cv.get(30, 20), kInk);
        cv.clear(0);
        draw_line(cv, 20, 3, 20, 33, kInk, width);
        EXPECT_EQ(count_in_row(cv, 10, kInk), width) << "width " << width;
    }
}

TEST(Line, DiagonalReachesBothEndsAndClipsOffCanvas) {
    Canvas cv;
    cv.resize(20, 20);
    // Both ends lie off the 20 x 20 canvas, yet the part from (0, 0) to (19, 19) must be drawn
    // without a shift.
    draw_line(cv, -10, -10, 30, 30, kInk, 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(cv.get(i, i), kInk) << i;
    EXPECT_EQ(cv.get(0, 19), 0u);
    draw_line(cv, 2, 17, 12, 7, 0x00FF00, 3);
    EXPECT_EQ(cv.get(2, 17), 0x00FF00u);
    EXPECT_EQ(cv.get(12, 7), 0x00FF00u);
}

TEST(Circle, DiscSpansItsDiameterAndRingIsHollow) {
    for (int d : {3, 8, 12, 21}) {
        Canvas cv;
        cv.resize(50, 50);
        draw_circle(cv, 25, 25, d, kInk, true);
        EXPECT_EQ(count_in_row(cv, 25, kInk), d) << "diameter " << d;
        EXPECT_EQ(count_in_column(cv, 25, kInk), d) << "diameter " << d;
        cv.clear(0);
        draw_circle(cv, 25, 25, d, kInk, false);
        // The ring's leftmost pixel is d / 2 from the centre, rounded down: x = 21 for diameter 8,
        // x = 15 for 21.
        EXPECT_EQ(cv.get(25 - d / 2, 25), kInk) << "diameter " << d;
        // At diameter 3 the centre is just one pixel from the rim, so hollowness is asked from 8
        // upwards.
        if (d >= 8) {
            EXPECT_EQ(cv.get(25, 25), 0u) << "diameter " << d;
        }
    }
}

TEST(Rect, OffCanvasOrEmptyChangesNothing) {
    Canvas cv;
    cv.resize(10, 10);
    cv.fill_rect(-10, 2, 5, 3, kInk);  // left of the canvas
    cv.fill_rect(2, -10, 3, 5, kInk);  // above it
    cv.fill_rect(20, 2, 5, 3, kInk);
    cv.fill_rect(2, 2, 0, 3, kInk);
    cv.fill_rect(2, 2, -4, 3, kInk);
    for (Rgb p : cv.pixels) EXPECT_EQ(p, 0u);
    // Covers -3 to 1 on both axes, so (1, 1) is the last pixel painted and (2, 2) the first left
    // alone.
    cv.fill_rect(-3, -3, 5, 5, kInk);  // only the corner inside
    EXPECT_EQ(cv.get(0, 0), kInk);
    EXPECT_EQ(cv.get(1, 1), kInk);
    EXPECT_EQ(cv.get(2, 2), 0u);
}

TEST(Polygon, FillsInsideOnly) {
    Canvas cv;
    cv.resize(30, 30);
    // A diamond with its corners 10 pixels from (15, 15). The points (6, 6) and (24, 24) are
    // inside its bounding box but 9 + 9 = 18 steps from the centre, so filling the box would fail.
    int xs[] = {15, 25, 15, 5}, ys[] = {5, 15, 25, 15};
    fill_polygon(cv, xs, ys, 4, kInk);
    EXPECT_EQ(cv.get(15, 15), kInk);
    EXPECT_EQ(cv.get(6, 6), 0u);
    EXPECT_EQ(cv.get(24, 24), 0u);
}

TEST(Colour, NamesAndHexTexts) {
    struct Case {
        const char *word;
        bool ok;
        Rgb rgb;
    } cases[] = {
        {"black", true, 0x000000},  {"white", true, 0xFFFFFF},   {"Yellow", true, 0xFFFF00},
        {"darkred", true, 0x800000}, {"darkgrey", true, 0x808080}, {"grey", true, 0xC0C0C0},
        {"darkgreen", true, 0x008000}, {"darkblue", true, 0x000080}, {"blue", true, 0x0000FF},
        {"red", true, 0xFF0000},    {"#E8E5C4", true, 0xE8E5C4}, {"#1d480e", true, 0x1D480E},
        {"#12345", false, 0},       {"#1234567", false, 0},      {"#GG0000", false, 0},
        {"", false, 0},             {"striped", false, 0},
    };
    for (const Case &c : cases) {
        // A value no case expects: it must survive a failed parse, which shows that the output is
        // written on success only.
        Rgb got = 0xABCDEF;
        EXPECT_EQ(parse_colour(c.word, &got), c.ok) << c.word;
        EXPECT_EQ(got, c.ok ? c.rgb : 0xABCDEFu) << c.word;
    }
}
