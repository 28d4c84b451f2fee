#include "plugins/zemlo_win/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zwin {

void Canvas::resize(int w, int h, Rgb fill) {
    width = std::max(0, w);
    height = std::max(0, h);
    pixels.assign(size_t(width) * size_t(height), fill);
}

void Canvas::blend(int x, int y, Rgb c, int a) {
    if (!inside(x, y) || a <= 0) return;
    if (a >= 255) {
        set(x, y, c);
        return;
    }
    Rgb old = get(x, y);
    auto mix = [a](Rgb o, Rgb n, int shift) {
        int ov = int((o >> shift) & 0xFF), nv = int((n >> shift) & 0xFF);
        return Rgb((ov * (255 - a) + nv * a + 127) / 255) << shift;
    };
    set(x, y, mix(old, c, 16) | mix(old, c, 8) | mix(old, c, 0));
}

void Canvas::clear(Rgb c) { std::fill(pixels.begin(), pixels.end(), c); }

void Canvas::fill_rect(int x, int y, int w, int h, Rgb c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = int(std::min<long long>(width, (long long)x + w)), y1 = int(std::min<long long>(height, (long long)y + h));
    if (x1 <= x0 || y1 <= y0) return;  // wholly off the canvas, or empty
    for (int yy = y0; yy < y1; ++yy)
        std::fill(pixels.begin() + size_t(yy) * width + x0, pixels.begin() + size_t(yy) * width + x1, c);
}

namespace {

// Disc of diameter d whose bounding square starts at (left, top).
void disc_at(Canvas &cv, int left, int top, int d, Rgb c) {
    double r = d / 2.0;
    for (int j = 0; j < d; ++j) {
        double dy = j + 0.5 - r;
        double half = std::sqrt(std::max(0.0, r * r - dy * dy));
        int from = int(std::lround(r - half)), to = int(std::lround(r + half));
        if (to > from) cv.fill_rect(left + from, top + j, to - from, 1, c);
    }
}

}  // namespace

namespace {

// Cuts the segment to the rectangle [lo, hi] on both axes (Liang-Barsky);
// false when nothing of it is inside.
bool clip_segment(double &x1, double &y1, double &x2, double &y2, double lo_x, double lo_y, double hi_x,
                  double hi_y) {
    double t0 = 0, t1 = 1, dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - lo_x, hi_x - x1, y1 - lo_y, hi_y - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    double ox = x1, oy = y1;
    x1 = ox + t0 * dx, y1 = oy + t0 * dy;
    x2 = ox + t1 * dx, y2 = oy + t1 * dy;
    return true;
}

}  // namespace

void draw_line(Canvas &cv, int x1, int y1, int x2, int y2, Rgb c, int width) {
    width = std::max(1, width);
    // Only the part near the canvas is walked, however far the ends lie.
    double ax = x1, ay = y1, bx = x2, by = y2, m = width + 1.0;
    if (!clip_segment(ax, ay, bx, by, -m, -m, cv.width + m, cv.height + m)) return;
    x1 = int(std::lround(ax)), y1 = int(std::lround(ay)), x2 = int(std::lround(bx)), y2 = int(std::lround(by));
    // A square pen of width pixels, centred on the line (an even width reaches one
    // pixel further up and left); axis-parallel lines come out as exact rectangles.
    int off = width / 2;
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    bool straight = x1 == x2 || y1 == y2;
    for (;;) {
        if (width == 1) {
            cv.set(x1, y1, c);
        } else if (straight || width == 2) {
            cv.fill_rect(x1 - off, y1 - off, width, width, c);
        } else {
            disc_at(cv, x1 - off, y1 - off, width, c);
        }
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void draw_circle(Canvas &cv, int cx, int cy, int diameter, Rgb c, bool fill) {
    if (diameter <= 0) return;
    int left = cx - diameter / 2, top = cy - diameter / 2;
    if (fill) {
        disc_at(cv, left, top, diameter, c);
        return;
    }
    // Ring: the pixels of the disc that touch its outside.
    double r = diameter / 2.0;
    // Only the part of the square that lies on the canvas is looked at.
    int i0 = std::max(0, -left), i1 = std::min(diameter, cv.width - left);
    int j0 = std::max(0, -top), j1 = std::min(diameter, cv.height - top);
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            auto in = [r](int a, int b) {
                double u = a + 0.5 - r, v = b + 0.5 - r;
                return u * u + v * v <= r * r;
            };
            if (!in(i, j)) continue;
            if (!in(i - 1, j) || !in(i + 1, j) || !in(i, j - 1) || !in(i, j + 1) || i == 0 || j == 0 ||
                i == diameter - 1 || j == diameter - 1)
                cv.set(left + i, top + j, c);
        }
}

void fill_polygon(Canvas &cv, const int *xs, const int *ys, int n, Rgb c) {
    if (n < 3) return;
    int ymin = *std::min_element(ys, ys + n), ymax = *std::max_element(ys, ys + n);
    ymin = std::max(ymin, 0);
    ymax = std::min(ymax, cv.height - 1);
    std::vector<double> cross;
    for (int y = ymin; y <= ymax; ++y) {
        double sy = y + 0.5;
        cross.clear();
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            double ya = ys[i], yb = ys[j];
            if ((ya <= sy && yb > sy) || (yb <= sy && ya > sy))
                cross.push_back(xs[i] + (sy - ya) * (xs[j] - xs[i]) / (yb - ya));
        }
        std::sort(cross.begin(), cross.end());
        for (size_t k = 0; k + 1 < cross.size(); k += 2) {
            int from = int(std::lround(cross[k])), to = int(std::lround(cross[k + 1]));
            if (to > from) cv.fill_rect(from, y, to - from, 1, c);
        }
    }
}

}  // namespace zwin
