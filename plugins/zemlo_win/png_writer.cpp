/*
 * Converts between the canvas's packed 0xRRGGBB pixels and PNG files through libpng's simplified
 * API. Both directions pass through a tightly packed buffer of three bytes a pixel, in row order.
 * Writing encodes the whole picture before the file is touched; reading resizes the caller's
 * canvas only after decoding has succeeded.
 */
#include "plugins/zemlo_win/png_writer.h"

#include <png.h>

#include <vector>

#include "platform/fs_replace.h"

namespace zwin {

bool write_png(const Canvas &cv, const std::string &path) {
    if (cv.width <= 0 || cv.height <= 0) return false;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(cv.width);
    img.height = png_uint_32(cv.height);
    img.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(size_t(cv.width) * cv.height * 3);
    // Relies on the canvas holding exactly width * height pixels, as rgb is sized from those two
    // numbers. 0xDE0E0E becomes the bytes DE, 0E, 0E.
    for (size_t i = 0; i < cv.pixels.size(); ++i) {
        rgb[i * 3] = png_byte(cv.pixels[i] >> 16);
        rgb[i * 3 + 1] = png_byte(cv.pixels[i] >> 8);
        rgb[i * 3 + 2] = png_byte(cv.pixels[i]);
    }
    // Made in memory, then written as a file is replaced: a watcher never
    // reads half a picture, and a failed write keeps the picture that was there.
    png_alloc_size_t size = 0;
    std::vector<char> bytes;
    // A libpng macro that takes img and size by name and encodes once without output, just to
    // learn the length.
    int ok = png_image_write_get_memory_size(img, size, 0, rgb.data(), 0, nullptr);
    if (ok) {
        bytes.resize(size);
        ok = png_image_write_to_memory(&img, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
    }
    png_image_free(&img);
    return ok && fs_write_whole(path.c_str(), bytes.data(), size);
}

bool read_png(const std::string &path, Canvas *out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    // Must precede PNG_IMAGE_SIZE, which computes from the format: 1280 x 720 in RGB needs 2764800
    // bytes.
    img.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    out->resize(int(img.width), int(img.height));
    for (size_t i = 0; i < out->pixels.size(); ++i)
        out->pixels[i] = (Rgb(rgb[i * 3]) << 16) | (Rgb(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    return true;
}

}  // namespace zwin
