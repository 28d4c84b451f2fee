// The drawing surface behind `win`: canvas, text grid, cursor and colours.
// Knows nothing of windows; the display shows what it holds.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "plugins/zemlo_win/canvas.h"
#include "plugins/zemlo_win/font.h"
#include "plugins/zemlo_win/text.h"

namespace zwin {

// The grid cell: 160 x 60 cells fill a 1280 x 720 screen, the layout the
// signal-box picture is drawn for.
constexpr int kCellW = 8;
constexpr int kCellH = 12;
constexpr Rgb kDefaultFg = 0xC0C0C0;
constexpr Rgb kDefaultBg = 0x000000;

class Screen {
public:
    // Sets the pixel size, clears to black and homes the cursor. The font is
    // opened on first use.
    void reset(int width, int height);
    Canvas &canvas() { return cv_; }
    const Canvas &canvas() const { return cv_; }
    int columns() const { return cv_.width / kCellW; }
    int rows() const { return cv_.height / kCellH; }
    // Grid columns and rows count from 1; xpos(c) is the pixel just right of
    // column c and ypos(r) the pixel just below row r, which is where the
    // picture's lines and lamps are aimed.
    static int xpos(int col) { return col * kCellW; }
    static int ypos(int row) { return row * kCellH; }

    void gotoxy(int col, int row);
    void setpos(int x, int y);
    void set_colours(Rgb fg, Rgb bg) { fg_ = fg, bg_ = bg; }
    void set_foreground(Rgb fg) { fg_ = fg; }
    void reset_colours() { fg_ = kDefaultFg, bg_ = kDefaultBg; }
    Rgb foreground() const { return fg_; }
    Rgb background() const { return bg_; }
    // Writes text at the cursor or the set pixel position and moves past it;
    // size 0 is the grid font, else a point size. rotation is in tenths of a
    // degree, anticlockwise: quarter turns turn the text about its top-left
    // corner (which stays where it is), other angles leave it upright.
    void puts(const char *text, size_t len, int size_points, int rotation = 0);
    void cls();
    // Frame of text cells; single or double lines; interior filled with bg when fill.
    void box(int col, int row, int width, int height, Rgb fg, Rgb bg, bool single, bool fill);
    // The small slanted diamond of a signal, its top corner at (x, y).
    void para(int x, int y, int w, int h, Rgb c, int width);
    int cursor_col() const { return col_; }
    int cursor_row() const { return row_; }
    bool cursor_visible = true;

private:
    TextStyle style_for(int size_points);
    FontFace *font_of_pixels(int pixels);

    Canvas cv_;
    int col_ = 1, row_ = 1;
    bool pixel_mode_ = false;
    int px_ = 0, py_ = 0;
    Rgb fg_ = kDefaultFg, bg_ = kDefaultBg;
    std::string font_path_;
    bool font_looked_up_ = false;
    std::map<int, std::unique_ptr<FontFace>> fonts_;  // by pixel size
};

}  // namespace zwin
