// Pixel buffer that every drawing call of the window plug-in paints into.
// The same buffer is shown in the window, handed to screenshots and read by tests,
// so windowed and headless runs draw identical pictures.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zwin {

// Colours are 0xRRGGBB; the top byte is unused.
using Rgb = uint32_t;

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row-major, width * height

    void resize(int w, int h, Rgb fill = 0);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb get(int x, int y) const { return inside(x, y) ? pixels[size_t(y) * width + x] : 0; }
    void set(int x, int y, Rgb c) {
        if (inside(x, y)) pixels[size_t(y) * width + x] = c;
    }
    // Mixes c into the pixel with coverage a (0..255), as text antialiasing needs.
    void blend(int x, int y, Rgb c, int a);
    void clear(Rgb c);
    // Rectangle of w x h pixels with its top-left corner at (x, y); clipped.
    void fill_rect(int x, int y, int w, int h, Rgb c);
};

// A straight line of the given width (1 and up); wide lines are drawn with round
// ends so that joined segments of a track leave no notch.
void draw_line(Canvas &cv, int x1, int y1, int x2, int y2, Rgb c, int width);
// A disc (fill) or a one-pixel ring of the given diameter about (cx, cy).
void draw_circle(Canvas &cv, int cx, int cy, int diameter, Rgb c, bool fill);
// Filled polygon (even-odd rule) through the points; used for the signal diamond.
void fill_polygon(Canvas &cv, const int *xs, const int *ys, int n, Rgb c);

}  // namespace zwin
