// The message box drawn by the program itself, where the window system's own
// box cannot be shown (no desktop helper, no core fonts).

#include <algorithm>
#include <vector>

#include "platform/dialog_window.h"
#include "platform/display.h"
#include "platform/message_box.h"
#include "platform/sdl_library.h"

using dialogwin::Box;

namespace {

constexpr int kMargin = 12, kButtonW = 75, kButtonH = 24, kGap = 10, kMaxWidth = 800;

// Positions within the window; buttons holds one box per button, in the caller's order, so an
// index serves for both lists.
struct BoxLayout {
    Box text;
    std::vector<Box> buttons;
    int width = 0, height = 0;
};

BoxLayout lay_out(const dialogwin::Font &f, const std::string &text, int count) {
    BoxLayout l;
    int lines = 0, widest = 0;
    // With <= an empty text still counts as one line, and "a\n" as two, the last one empty.
    for (size_t start = 0; start <= text.size(); lines++) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        widest = std::max(widest, f.width(text.substr(start, end - start)));
        start = end + 1;
    }
    const int row = count * kButtonW + (count - 1) * kGap;
    // Three buttons make a row of 3 * 75 + 2 * 10 = 245, or 269 with margins, which beats the
    // minimum of 250. Long text widens the window only up to kMaxWidth.
    l.width = std::min(kMaxWidth, std::max({250, widest + 2 * kMargin, row + 2 * kMargin}));
    l.text = {kMargin, kMargin, l.width - 2 * kMargin, lines * f.line_skip()};
    const int y = l.text.y + l.text.h + 16;
    // The row is centred: at width 269 the three buttons start at 12, 97 and 182.
    for (int i = 0; i < count; i++) l.buttons.push_back({(l.width - row) / 2 + i * (kButtonW + kGap), y, kButtonW, kButtonH});
    l.height = y + kButtonH + kMargin;
    return l;
}

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }

// The button a key chooses: Enter the focused one, Esc the escape answer, a
// letter the button whose label begins with it; -1 for none.
int chosen_by_key(const SDL_Keysym &k, const BoxButton *buttons, int count, int focus, int escape_index) {
    // Space presses the focused button just as Enter does.
    if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER || k.sym == SDLK_SPACE) return focus;
    // This is -1 when no button carries the escape answer, and Esc then does nothing.
    if (k.sym == SDLK_ESCAPE) return escape_index;
    // The first matching label wins. SDL gives keys without a character large codes whose low byte
    // may equal a letter, so the limit of 128 must come before the cast to char.
    for (int i = 0; i < count; i++)
        if (k.sym < 128 && lower_ascii(buttons[i].label[0]) == char(k.sym)) return i;
    return -1;
}

void draw(SDL_Window *w, const dialogwin::Font &f, const BoxLayout &l, const std::string &text,
          const BoxButton *buttons, int count, int focus) {
    // Asked for at each drawing, because SDL makes the old surface invalid when the window is
    // resized.
    SDL_Surface *s = sdl().GetWindowSurface(w);
    if (!s) return;
    dialogwin::fill(s, {0, 0, s->w, s->h}, 0xF0F0F0);
    dialogwin::draw_lines(s, f, text, l.text);
    for (int i = 0; i < count; i++) dialogwin::draw_button(s, f, l.buttons[size_t(i)], buttons[i].label, i == focus);
    sdl().UpdateWindowSurface(w);
}

}  // namespace

bool display_box_window(const char *caption, const char *text, const BoxButton *buttons, int count,
                        int default_index, int escape_id, int *chosen) {
    // Declared before the font, so it is destroyed after it. A false return means that no box was
    // shown and *chosen is untouched.
    DisplaySession session;
    if (!session.ok() || count < 1) return false;
    dialogwin::Font font;
    if (!font.font) return false;
    const std::string message = text ? text : "";
    const BoxLayout l = lay_out(font, message, count);
    SDL_Window *w = dialogwin::open_window(caption ? caption : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           l.width, l.height);
    if (!w) return false;
    int escape_index = -1;
    // Counting down leaves the lowest index when several buttons share the escape answer.
    for (int i = count - 1; i >= 0; i--)
        if (buttons[i].id == escape_id) escape_index = i;
    // A default outside the buttons puts the focus on the first one.
    int focus = default_index >= 0 && default_index < count ? default_index : 0, pick = -1;
    bool closed = false;
    {
        // The enclosing block ends this object's life before the window it refers to is destroyed.
        dialogwin::ModalEvents events(w);
        while (pick < 0 && !closed) {
            // Drawn on every pass, also after one without an event, so a moved focus shows without
            // further bookkeeping.
            draw(w, font, l, message, buttons, count, focus);
            SDL_Event ev;
            if (!events.next(&ev)) continue;
            if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) {
                // pick stays -1, so closing the window answers escape_id even when no button has
                // that id.
                closed = true;
            } else if (ev.type == SDL_KEYDOWN && (ev.key.keysym.sym == SDLK_TAB || ev.key.keysym.sym == SDLK_RIGHT)) {
                focus = (focus + 1) % count;
            } else if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_LEFT) {
                // Adding count keeps the remainder from going negative: with three buttons, 0 goes
                // to 2.
                focus = (focus + count - 1) % count;
            } else if (ev.type == SDL_KEYDOWN) {
                pick = chosen_by_key(ev.key.keysym, buttons, count, focus, escape_index);
            } else if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT) {
                for (int i = 0; i < count; i++)
                    if (l.buttons[size_t(i)].contains(ev.button.x, ev.button.y)) pick = i;
            }
        }
    }
    sdl().DestroyWindow(w);
    *chosen = pick >= 0 ? buttons[pick].id : escape_id;
    return true;
}
