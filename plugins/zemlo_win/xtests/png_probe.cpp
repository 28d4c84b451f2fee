// zemlo_win_png_probe FILE WxH X,Y=#RRGGBB ...: checks a screenshot's size and
// the colours of some pixels; prints each mismatch, exits 1 when any.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plugins/zemlo_win/png_writer.h"

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE WxH [X,Y=#RRGGBB ...]\n", argv[0]);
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
    for (int i = 3; i < argc; ++i) {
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
