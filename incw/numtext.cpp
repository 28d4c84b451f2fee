#include "incw/numtext.h"

#include <math.h>

#include <charconv>

size_t format_i64(char *buf, int64_t v) {
    auto r = std::to_chars(buf, buf + kIntTextSize - 1, v);
    *r.ptr = '\0';
    return static_cast<size_t>(r.ptr - buf);
}

size_t format_u64(char *buf, uint64_t v) {
    auto r = std::to_chars(buf, buf + kIntTextSize - 1, v);
    *r.ptr = '\0';
    return static_cast<size_t>(r.ptr - buf);
}

int format_fixed(char *buf, size_t size, double v, int places) {
    if (!isfinite(v) || size < 2 || places < 0) return -1;
    auto r = std::to_chars(buf, buf + size - 1, v, std::chars_format::fixed, places);
    if (r.ec != std::errc()) return -1;
    *r.ptr = '\0';
    return static_cast<int>(r.ptr - buf);
}
