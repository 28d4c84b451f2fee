#include "plugins/zemlo_win/screen.h"

#include <algorithm>
#include <string>

namespace zwin {

namespace {

// Grid letters: a pixel size whose capitals and descenders fit the 8 x 12 cell.
constexpr int kGridFontPixels = 12;

}  // namespace

void Screen::reset(int width, int height) {
    cv_.resize(width, height, kDefaultBg);
    col_ = row_ = 1;
    pixel_mode_ = false;
    reset_colours();
}

void Screen::gotoxy(int col, int row) {
    col_ = std::max(1, col);
    row_ = std::max(1, row);
    pixel_mode_ = false;
}

void Screen::setpos(int x, int y) {
    px_ = x;
    py_ = y;
    pixel_mode_ = true;
}

FontFace *Screen::font_of_pixels(int pixels) {
    if (!font_looked_up_) {
        font_path_ = find_font_file();
        font_looked_up_ = true;
    }
    auto it = fonts_.find(pixels);
    if (it != fonts_.end()) return it->second.get();
    std::unique_ptr<FontFace> f(new FontFace);
    if (!f->open(font_path_, pixels)) f.reset();
    FontFace *res = f.get();
    fonts_[pixels] = std::move(f);
    return res;
}

TextStyle Screen::style_for(int size_points) {
    TextStyle st;
    st.fg = fg_;
    st.bg = bg_;
    if (size_points <= 0) {
        st.font = font_of_pixels(kGridFontPixels);
        return st;
    }
    int px = points_to_pixels(std::min(size_points, 200));
    st.font = font_of_pixels(px);
    if (st.font) {
        st.cell_w = st.font->advance();
        st.cell_h = st.font->line_height();
    } else {  // no font: keep the proportions of the grid cell
        st.cell_w = std::max(1, px * 2 / 3);
        st.cell_h = std::max(1, px * 3 / 2);
    }
    return st;
}

namespace {

// Copies the block, turned by quarter turns (1 to 3) anticlockwise, with its
// top-left corner at (x, y).
void blit_turned(Canvas &cv, const Canvas &block, int x, int y, int quarters) {
    const int W = block.width, H = block.height;
    for (int v = 0; v < H; ++v)
        for (int u = 0; u < W; ++u) {
            Rgb p = block.get(u, v);
            if (quarters == 1) cv.set(x + v, y + W - 1 - u, p);
            else if (quarters == 2) cv.set(x + W - 1 - u, y + H - 1 - v, p);
            else cv.set(x + H - 1 - v, y + u, p);
        }
}

}  // namespace

void Screen::puts(const char *text, size_t len, int size_points, int rotation) {
    TextStyle st = style_for(size_points);
    int x = pixel_mode_ ? px_ : (col_ - 1) * kCellW, y = pixel_mode_ ? py_ : (row_ - 1) * kCellH;
    int quarters = (rotation % 3600 + 3600) % 3600 % 900 == 0 ? (rotation % 3600 + 3600) % 3600 / 900 : 0;
    size_t shown = std::min<size_t>(len, 4096);  // a turned text longer than any screen is cut
    if (quarters != 0 && shown > 0) {
        Canvas block;
        block.resize(int(shown) * st.cell_w, st.cell_h);
        draw_text(block, st, 0, 0, text, shown);
        blit_turned(cv_, block, x, y, quarters);
    }
    // Grid text is clipped at the right edge rather than wrapped, as the
    // picture places every piece itself.
    int end = quarters != 0 ? int(std::min<long long>(x + (long long)len * st.cell_w, 10000000))
                            : draw_text(cv_, st, x, y, text, len);
    if (pixel_mode_) {
        px_ = end;
        return;
    }
    long long cells = (long long)std::min<size_t>(len, 10000000) * st.cell_w / kCellW;
    col_ = int(std::min<long long>(col_ + cells, 1000000));
}

void Screen::cls() {
    cv_.clear(kDefaultBg);
    col_ = row_ = 1;
    pixel_mode_ = false;
}

void Screen::box(int col, int row, int width, int height, Rgb fg, Rgb bg, bool single, bool fill) {
    if (width < 1 || height < 1) return;
    TextStyle st = style_for(0);
    st.fg = fg;
    st.bg = bg;
    const unsigned char *g = single ? (const unsigned char *)"\xDA\xC4\xBF\xB3\xC0\xD9"
                                    : (const unsigned char *)"\xC9\xCD\xBB\xBA\xC8\xBC";
    int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
    // Cells off the canvas are skipped, so a huge box costs no more than the screen.
    int j_from = std::max(0, (-y0) / kCellH - 1), j_to = std::min(height, (cv_.height - y0) / kCellH + 2);
    int i_from = std::max(0, (-x0) / kCellW - 1), i_to = std::min(width, (cv_.width - x0) / kCellW + 2);
    for (int j = j_from; j < j_to; ++j) {
        int y = y0 + j * kCellH;
        bool top = j == 0, bottom = j == height - 1;
        for (int i = i_from; i < i_to; ++i) {
            bool left = i == 0, right = i == width - 1;
            unsigned char c;
            if (top) c = left ? g[0] : right ? g[2] : g[1];
            else if (bottom) c = left ? g[4] : right ? g[5] : g[1];
            else if (left || right) c = g[3];
            else if (fill) c = ' ';
            else continue;
            draw_text(cv_, st, x0 + i * kCellW, y, (const char *)&c, 1);
        }
    }
}

void Screen::para(int x, int y, int w, int h, Rgb c, int width) {
    // An outline rhombus leaning one pixel to the right, framing the diamond
    // glyph of the cell whose top edge is y and whose middle is near x.
    int cx = x - 1, cy = y + kCellH / 2;
    int hw = std::max(1, w / 2 + 1), hh = std::max(1, h / 2 + 1);
    int xs[4] = {cx + 1, cx + hw, cx - 1, cx - hw};
    int ys[4] = {cy - hh, cy, cy + hh, cy};
    for (int i = 0; i < 4; ++i) draw_line(cv_, xs[i], ys[i], xs[(i + 1) % 4], ys[(i + 1) % 4], c, width);
}

}  // namespace zwin
