// What the program's own dialog windows share: their font, drawing of text
// and buttons, and a modal wait for the events meant for them. Texts UTF-8.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;
typedef struct _TTF_Font TTF_Font;

namespace dialogwin {

// A TrueType font of the installed system for the time of one dialog.
struct Font {
    TTF_Font *font = nullptr;
    Font();
    ~Font();
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;
    int height() const;
    int line_skip() const;
    int width(const std::string &text) const;
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

void fill(SDL_Surface *s, const Box &b, uint32_t rgb);
// Text at (x, y), cut off at the clip box.
void draw_text(SDL_Surface *s, const Font &f, const std::string &text, int x, int y, const Box &clip, uint32_t rgb);
// Lines separated by '\n', one line skip apart.
void draw_lines(SDL_Surface *s, const Font &f, const std::string &text, const Box &clip);
void draw_button(SDL_Surface *s, const Font &f, const Box &b, const std::string &label, bool focused);

// A window shown above the others with the keyboard's focus; NULL when none
// can be made.
SDL_Window *open_window(const std::string &title, int x, int y, int w, int h);

// Waits for the next event meant for the window: its own, keys that reach no
// window, and the quit request (which is also kept for the other windows).
// Events of other windows are kept in *others for them (their keys are not:
// the dialog is modal). Re-sends what was kept.
class ModalEvents {
public:
    explicit ModalEvents(SDL_Window *w);
    ~ModalEvents();
    ModalEvents(const ModalEvents &) = delete;
    ModalEvents &operator=(const ModalEvents &) = delete;
    bool next(SDL_Event *ev);

private:
    uint32_t id_;
    bool text_input_was_on_;
    std::vector<SDL_Event> *others_;
};

void wipe(std::string &s);

}  // namespace dialogwin
