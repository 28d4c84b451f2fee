/*
 * Turns characters of a TrueType font into coverage masks through SDL_ttf. A path, for instance
 * from find_font_file, and a pixel size go into FontFace::open, which fixes the cell measures.
 * After that glyph renders a character on its first request and answers later ones from the cache.
 */
#include "plugins/zemlo_win/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

namespace zwin {

namespace {

bool file_readable(const std::string &p) {
    FILE *f = std::fopen(p.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

FontFace::~FontFace() {
    if (font_) {
        TTF_CloseFont(static_cast<TTF_Font *>(font_));
        TTF_Quit();
    }
}

bool FontFace::open(const std::string &path, int pixel_size) {
    // A face opens only once: a second call fails and leaves the first font in place.
    if (font_ || path.empty() || pixel_size < 1) return false;
    // TTF_Init counts its users, so each open face holds one reference.
    if (TTF_Init() != 0) return false;
    TTF_Font *f = TTF_OpenFont(path.c_str(), pixel_size);
    if (!f) {
        TTF_Quit();
        return false;
    }
    TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
    font_ = f;
    height_ = TTF_FontHeight(f);
    int minx, maxx, miny, maxy, adv = 0;
    // The width of M serves as the advance of the whole font. Without usable metrics it is half
    // the pixel size rounded up, so 15 gives 8.
    if (TTF_GlyphMetrics32(f, 'M', &minx, &maxx, &miny, &maxy, &adv) != 0 || adv < 1) adv = (pixel_size + 1) / 2;
    advance_ = adv;
    return true;
}

const GlyphMask *FontFace::glyph(uint32_t cp) {
    auto it = cache_.find(cp);
    if (it != cache_.end()) return it->second.get();
    TTF_Font *f = static_cast<TTF_Font *>(font_);
    std::unique_ptr<GlyphMask> m;
    if (f && TTF_GlyphIsProvided32(f, cp)) {
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface *s = TTF_RenderGlyph32_Blended(f, cp, white);
        if (s) {
            SDL_Surface *c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (c) {
                m.reset(new GlyphMask);
                m->width = c->w;
                m->height = c->h;
                m->alpha.resize(size_t(c->w) * c->h);
                SDL_LockSurface(c);
                for (int y = 0; y < c->h; ++y) {
                    const Uint32 *row = reinterpret_cast<const Uint32 *>(static_cast<const Uint8 *>(c->pixels) + y * c->pitch);
                    // ARGB8888 keeps alpha in the top byte; the colour is white everywhere and
                    // carries nothing.
                    for (int x = 0; x < c->w; ++x) m->alpha[size_t(y) * c->w + x] = uint8_t(row[x] >> 24);
                }
                SDL_UnlockSurface(c);
                SDL_FreeSurface(c);
            }
        }
    }
    const GlyphMask *res = m.get();
    // A failed lookup is stored as null too, so it is not tried again. The cache owns the mask,
    // and the returned pointer lives as long as the face.
    cache_[cp] = std::move(m);
    return res;
}

std::string find_font_file() {
    const char *env = std::getenv("ZEMLO_WIN_FONT");
    if (env && *env) return env;
    static const char *const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeMono.ttf",
    };
    for (const char *p : kCandidates)
        if (file_readable(p)) return p;
    return "";
}

// Adding 36, half the divisor, rounds to the nearest pixel: 11 points give 1092 / 72 = 15.
int points_to_pixels(int points) { return (points * 96 + 36) / 72; }

}  // namespace zwin
