// Letters and symbols from a monospaced TrueType font of the installed system,
// rendered once per character and size into coverage masks.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zwin {

struct GlyphMask {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // width * height coverage values
};

class FontFace {
public:
    ~FontFace();
    // Opens the font file at a pixel size (the em height); false when it cannot.
    bool open(const std::string &path, int pixel_size);
    bool is_open() const { return font_ != nullptr; }
    int advance() const { return advance_; }  // width of one character
    int line_height() const { return height_; }
    // Mask of one character, laid out in a box of advance() x line_height() with the
    // baseline where the font puts it; NULL when the font lacks the character.
    const GlyphMask *glyph(uint32_t codepoint);

private:
    void *font_ = nullptr;  // TTF_Font
    int advance_ = 0, height_ = 0;
    std::map<uint32_t, std::unique_ptr<GlyphMask>> cache_;
};

// Path of the font to use: $ZEMLO_WIN_FONT when set, else the first installed
// monospaced font of a known list; "" when there is none.
std::string find_font_file();

// The pixel size of a point size on a 96 dots-per-inch screen.
int points_to_pixels(int points);

}  // namespace zwin
