// zemlo_win_png_probe FILE WxH [X,Y=#RRGGBB ...] [--like OTHER X,Y,W,H DX,DY ...]:
// checks a screenshot's size and the colours of some pixels; --like checks that
// the rectangle X,Y,W,H of OTHER appears in FILE moved by DX,DY. Prints each
// mismatch, exits 1 when any.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugins/zemlo_win/png_writer.h"

namespace {

// The rectangle of other moved by (dx, dy) in cv; counts it as one check.
bool same_rectangle(const zwin::Canvas &cv, const zwin::Canvas &other, const char *rect, const char *shift) {
    int x = 0, y = 0, w = 0, h = 0, dx = 0, dy = 0;
    if (std::sscanf(rect, "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || std::sscanf(shift, "%d,%d", &dx, &dy) != 2 ||
        w < 1 || h < 1) {
        std::printf("bad rectangle '%s %s'\n", rect, shift);
        return false;
    }
    if (x < 0 || y < 0 || x + w > other.width || y + h > other.height || x + dx < 0 || y + dy < 0 ||
        x + dx + w > cv.width || y + dy + h > cv.height) {
        std::printf("rectangle %s moved by %s is off a picture\n", rect, shift);
        return false;
    }
    int differ = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if (cv.get(i + dx, j + dy) == other.get(i, j)) continue;
            if (++differ <= 5)
                std::printf("pixel %d,%d is #%06X, expected #%06X as at %d,%d\n", i + dx, j + dy,
                            cv.get(i + dx, j + dy), other.get(i, j), i, j);
        }
    if (differ) std::printf("%d pixels of %s differ\n", differ, rect);
    return differ == 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE WxH [X,Y=#RRGGBB ...] [--like OTHER X,Y,W,H DX,DY ...]\n", argv[0]);
        return 2;
    }
    zwin::Canvas cv;
    if (!zwin::read_png(argv[1], &cv)) {
        std::printf("cannot read %s\n", argv[1]);
        return 1;
    }
    int failed = 0, passed = 0;
    std::string size = std::to_string(cv.width) + "x" + std::to_string(cv.height);
    if (size != argv[2]) {
        std::printf("size %s, expected %s\n", size.c_str(), argv[2]);
        ++failed;
    } else {
        ++passed;
    }
    zwin::Canvas other;
    bool have_other = false;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--like")) {
            if (i + 1 >= argc || !zwin::read_png(argv[i + 1], &other)) {
                std::printf("cannot read the picture after --like\n");
                return 1;
            }
            have_other = true;
            ++i;
            continue;
        }
        if (have_other && std::strchr(argv[i], '=') == nullptr) {
            bool same = i + 1 < argc && same_rectangle(cv, other, argv[i], argv[i + 1]);
            ++i;
            ++(same ? passed : failed);
            continue;
        }
        int x = 0, y = 0;
        unsigned rgb = 0;
        if (std::sscanf(argv[i], "%d,%d=#%x", &x, &y, &rgb) != 3) {
            std::printf("bad check '%s'\n", argv[i]);
            ++failed;
            continue;
        }
        unsigned got = cv.get(x, y);
        if (got != rgb) {
            std::printf("pixel %d,%d is #%06X, expected #%06X\n", x, y, got, rgb);
            ++failed;
        } else {
            ++passed;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
