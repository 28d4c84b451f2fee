/*
 * Gives dialogs a font, simple drawing on an SDL surface, and a modal event filter. A dialog keeps
 * one Font and one ModalEvents alive while it runs: the first holds SDL_ttf open, the second sets
 * aside events of other windows and puts them back in SDL's queue when it is destroyed. Colours
 * are passed as 0xRRGGBB and converted to the surface's pixel format at drawing time.
 */
#include "platform/dialog_window.h"

#include <sys/stat.h>

#include <stdlib.h>

#include "platform/sdl_library.h"

namespace dialogwin {

namespace {

constexpr int kFontPixels = 13;

std::string find_dialog_font() {
    // Tried in order; the first regular file wins, and the environment variable counts only when
    // none of them exists.
    static const char *const kCandidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    };
    struct stat st;
    for (const char *p : kCandidates)
        if (stat(p, &st) == 0 && S_ISREG(st.st_mode)) return p;
    // The drawing plug-in's own font, when it was given one.
    const char *own = getenv("ZEMLO_WIN_FONT");
    return own && *own ? own : "";
}

Uint32 mapped(SDL_Surface *s, uint32_t rgb) { return sdl().MapRGB(s->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb)); }

}  // namespace

Font::Font() {
    const std::string path = find_dialog_font();
    if (path.empty() || !ttf_load() || ttf().Init() != 0) return;
    font = ttf().OpenFont(path.c_str(), kFontPixels);
    // A non-null font means one successful Init is still to be undone. This failure path undoes it
    // at once, since the destructor does nothing for a null font.
    if (!font) ttf().Quit();
}

Font::~Font() {
    if (!font) return;
    ttf().CloseFont(font);
    ttf().Quit();
}

// The constructor can leave font null and the metric calls do not check, so a caller must test it
// first.
int Font::height() const { return ttf().FontHeight(font); }
int Font::line_skip() const { return ttf().FontLineSkip(font); }

int Font::width(const std::string &text) const {
    int w = 0, h = 0;
    if (text.empty() || ttf().SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

void fill(SDL_Surface *s, const Box &b, uint32_t rgb) {
    SDL_Rect r{b.x, b.y, b.w, b.h};
    sdl().FillRect(s, &r, mapped(s, rgb));
}

void draw_text(SDL_Surface *s, const Font &f, const std::string &text, int x, int y, const Box &clip, uint32_t rgb) {
    if (text.empty()) return;
    SDL_Surface *img = ttf().RenderUTF8_Blended(f.font, text.c_str(), SDL_Color{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255});
    if (!img) return;
    SDL_Rect to{x, y, img->w, img->h}, cut{clip.x, clip.y, clip.w, clip.h};
    // The clip belongs to the target surface; it is lifted after the blit so that later drawing is
    // not cut.
    sdl().SetClipRect(s, &cut);
    sdl().UpperBlit(img, nullptr, s, &to);
    sdl().SetClipRect(s, nullptr);
    sdl().FreeSurface(img);
}

void draw_lines(SDL_Surface *s, const Font &f, const std::string &text, const Box &clip) {
    size_t start = 0;
    for (int line = 0; start <= text.size(); line++) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        draw_text(s, f, text.substr(start, end - start), clip.x, clip.y + line * f.line_skip(), clip, 0x000000);
        start = end + 1;
    }
}

void draw_button(SDL_Surface *s, const Font &f, const Box &b, const std::string &label, bool focused) {
    // The border is the edge of a larger box left showing around the face. A focused 80 x 24
    // button has an 82 x 26 box under a 78 x 22 face, so the border is 2 pixels wide instead of 1.
    fill(s, {b.x - 1, b.y - 1, b.w + 2, b.h + 2}, focused ? 0x0078D7 : 0xADADAD);
    const int inset = focused ? 1 : 0;
    fill(s, {b.x + inset, b.y + inset, b.w - 2 * inset, b.h - 2 * inset}, 0xE1E1E1);
    draw_text(s, f, label, b.x + (b.w - f.width(label)) / 2, b.y + (b.h - f.height()) / 2, b, 0x000000);
}

SDL_Window *open_window(const std::string &title, int x, int y, int w, int h) {
    SDL_Window *win = sdl().CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!win) return nullptr;
    sdl().RaiseWindow(win);
    sdl().SetWindowInputFocus(win);
    return win;
}

ModalEvents::ModalEvents(SDL_Window *w)
    : id_(sdl().GetWindowID(w)), text_input_was_on_(sdl().IsTextInputActive()), others_(new std::vector<SDL_Event>) {
    sdl().StartTextInput();
}

ModalEvents::~ModalEvents() {
    if (!text_input_was_on_) sdl().StopTextInput();
    // Sent back only now, in order of arrival; pushed earlier, they would come straight back to
    // next().
    for (SDL_Event &ev : *others_) sdl().PushEvent(&ev);
    delete others_;
}

bool ModalEvents::next(SDL_Event *ev) {
    // False also means that 100 ms passed or the event was not for this window, so callers keep
    // calling in a loop.
    if (!sdl().WaitEventTimeout(ev, 100)) return false;
    auto mine = [&](Uint32 window) { return window == id_ || window == 0; };
    switch (ev->type) {
    case SDL_QUIT: others_->push_back(*ev); return true;
    case SDL_KEYDOWN: return mine(ev->key.windowID);
    case SDL_TEXTINPUT: return mine(ev->text.windowID);
    case SDL_KEYUP:
    case SDL_TEXTEDITING: return false;
    case SDL_MOUSEBUTTONDOWN: if (ev->button.windowID == id_) return true; break;
    case SDL_WINDOWEVENT: if (ev->window.windowID == id_) return true; break;
    default: break;
    }
    others_->push_back(*ev);
    return false;
}

void wipe(std::string &s) {
    // Writes through a volatile pointer may not be optimised away, even though the text is
    // discarded right after.
    volatile char *p = s.empty() ? nullptr : &s[0];
    for (size_t i = 0; i < s.size(); i++) p[i] = 0;
    s.clear();
}

}  // namespace dialogwin
