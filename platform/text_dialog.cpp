/*
 * Runs a modal input window: display_text_dialog opens a display session and a font, builds the
 * window and hands back its text and the way it ended. The window must be opened before it is run,
 * as the event loop and the drawing use its handle. Each event may change the text, the caret or
 * the focus, or make a choice that ends the loop; otherwise the window is drawn anew. dialog_key
 * holds the focus and choice rules apart from any window, and key_down maps SDL keys to it.
 */
#include "platform/text_dialog.h"

#include <algorithm>

#include "platform/dialog_window.h"
#include "platform/display.h"
#include "platform/sdl_library.h"

using dialogwin::Box;

namespace {

constexpr int kMaxChars = 255;
constexpr int kCaptionHeight = 30;  // the outer size given includes a caption

// UTF-8 steps: the start of the character before or after byte offset i.
size_t prev_char(const std::string &s, size_t i) {
    if (i == 0) return 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are stepped over: in "aé",
    // three bytes long, the step back from 3 ends at 1.
    do --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
    return i;
}
size_t next_char(const std::string &s, size_t i) {
    if (i >= s.size()) return s.size();
    do ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
    return i;
}
int char_count(const std::string &s) {
    int n = 0;
    // Counts the bytes that start a character, so "aé" counts as 2.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The input window: the controls where the input box has them (client
// pixels of the outer size), the edit field's text and the focus.
class InputWindow {
public:
    InputWindow(const TextDialogSpec &spec, const dialogwin::Font &font) : spec_(spec), font_(font) {
        // Room for 255 characters of up to four bytes each, and a terminator: 1021 bytes.
        text_.reserve(kMaxChars * 4 + 1);  // never moved while typed into
        text_ = spec.text;
        caret_ = text_.size();
    }
    ~InputWindow() {
        // The text is wiped whether or not it is secret.
        dialogwin::wipe(text_);
        if (window_) sdl().DestroyWindow(window_);
    }
    bool open();
    DialogEnd run();
    const std::string &text() const { return text_; }

private:
    void lay_out(int width, int height);
    void draw();
    void draw_edit(SDL_Surface *s);
    std::string masked(size_t bytes) const {
        // One star stands for each character, not each byte, so the width up to the caret matches
        // what is drawn.
        return spec_.secret ? std::string(size_t(char_count(text_.substr(0, bytes))), '*') : text_.substr(0, bytes);
    }
    void edit_key(SDL_Keycode key);
    void type(const char *utf8);
    DialogChoice key_down(const SDL_KeyboardEvent &k, DialogEnd *how);
    DialogChoice click(int x, int y, DialogEnd *how);

    const TextDialogSpec &spec_;
    const dialogwin::Font &font_;
    SDL_Window *window_ = nullptr;
    Box prompt_, edit_, ok_, cancel_;
    std::string text_;
    // A byte offset into text_, kept at the start of a character or at the end of the text.
    size_t caret_ = 0;
    DialogFocus focus_ = DialogFocus::edit;
    // Whether Alt was down at the last key, whose text (if any) comes next.
    // Keys typed ahead are read in a burst, after the modifiers have moved on.
    bool alt_at_key_ = false;
};

void InputWindow::lay_out(int width, int height) {
    int lines = 1;
    for (char c : spec_.prompt) lines += c == '\n';
    const int prompt_h = std::max(24, lines * font_.line_skip());
    prompt_ = {5, 5, width - 10, prompt_h};
    edit_ = {5, 5 + prompt_h, width - 20, 24};
    // The buttons sit 60 pixels above the outer bottom edge, but never closer than 34 below the
    // edit field's top. At 250 by 130 with a one-line prompt 24 high, the field starts at y = 29
    // and the buttons at max(63, 70) = 70, with x = 20 and x = 150.
    const int button_y = std::max(edit_.y + 34, height - 60);
    ok_ = {width / 2 - 105, button_y, 75, 24};
    cancel_ = {width / 2 + 25, button_y, 75, 24};
}

bool InputWindow::open() {
    lay_out(spec_.width, spec_.height);
    // The caption's share is taken off the outer height, but the buttons must still fit with 8
    // pixels below them: for a height of 130 and buttons at 70, max(100, 102) gives 102.
    const int client_h = std::max(spec_.height - kCaptionHeight, ok_.y + ok_.h + 8);
    window_ = dialogwin::open_window(spec_.title, spec_.x, spec_.y, spec_.width, client_h);
    if (!window_) return false;
    draw();
    return true;
}

void InputWindow::draw_edit(SDL_Surface *s) {
    const bool focused = focus_ == DialogFocus::edit;
    // The whole box is filled first and the white field, one pixel smaller on each side, goes over
    // it; what remains is the border, which also shows the focus.
    dialogwin::fill(s, edit_, focused ? 0x0078D7 : 0x7A7A7A);
    const Box field{edit_.x + 1, edit_.y + 1, edit_.w - 2, edit_.h - 2};
    dialogwin::fill(s, field, 0xFFFFFF);
    // The text scrolls left so that the caret stays in view.
    const int caret_x = font_.width(masked(caret_));
    // For a field 228 wide and a caret 300 pixels into the text, the shift is 300 - 222 = 78,
    // which puts the caret 225 pixels from the field's left edge.
    const int shift = std::max(0, caret_x - (field.w - 6));
    const int tx = field.x + 3 - shift, ty = field.y + (field.h - font_.height()) / 2;
    dialogwin::draw_text(s, font_, masked(text_.size()), tx, ty, field, 0x000000);
    if (focused) dialogwin::fill(s, {tx + caret_x, ty, 1, font_.height()}, 0x000000);
}

void InputWindow::draw() {
    SDL_Surface *s = sdl().GetWindowSurface(window_);
    // Without a surface this drawing is skipped; the loop tries again after the next event.
    if (!s) return;
    dialogwin::fill(s, {0, 0, s->w, s->h}, spec_.background);
    dialogwin::draw_lines(s, font_, spec_.prompt, prompt_);
    draw_edit(s);
    dialogwin::draw_button(s, font_, ok_, "Ok", focus_ == DialogFocus::ok);
    dialogwin::draw_button(s, font_, cancel_, "Cancel", focus_ == DialogFocus::cancel);
    sdl().UpdateWindowSurface(window_);
}

void InputWindow::edit_key(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE: {
        // At the start of the text from equals caret_, so nothing is erased.
        const size_t from = prev_char(text_, caret_);
        text_.erase(from, caret_ - from);
        caret_ = from;
        break;
    }
    case SDLK_DELETE: text_.erase(caret_, next_char(text_, caret_) - caret_); break;
    case SDLK_LEFT: caret_ = prev_char(text_, caret_); break;
    case SDLK_RIGHT: caret_ = next_char(text_, caret_); break;
    case SDLK_HOME: caret_ = 0; break;
    case SDLK_END: caret_ = text_.size(); break;
    default: break;
    }
}

void InputWindow::type(const char *utf8) {
    if (focus_ != DialogFocus::edit) return;
    std::string add;
    // Control bytes and 127 are dropped, while bytes from 128 up pass, as they belong to UTF-8
    // characters.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8); *p; ++p)
        if (*p >= 32 && *p != 127) add += char(*p);
    // Input that would exceed the limit is refused whole rather than cut: with 254 characters in
    // the field, two more change nothing.
    if (add.empty() || char_count(text_) + char_count(add) > kMaxChars) return;
    text_.insert(caret_, add);
    caret_ += add.size();
    dialogwin::wipe(add);
}

DialogChoice InputWindow::key_down(const SDL_KeyboardEvent &k, DialogEnd *how) {
    const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
    DialogKey key;
    switch (k.keysym.sym) {
    case SDLK_TAB: key = DialogKey::tab; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = DialogKey::enter; break;
    case SDLK_ESCAPE: key = DialogKey::escape; break;
    case SDLK_o:
    case SDLK_c:
        // Without Alt these are ordinary letters, which reach the field through the text event
        // instead.
        if (!alt) return DialogChoice::none;
        key = k.keysym.sym == SDLK_o ? DialogKey::alt_o : DialogKey::alt_c;
        break;
    default:
        // Editing keys act only while the field has the focus and never end the dialog.
        if (focus_ == DialogFocus::edit) edit_key(k.keysym.sym);
        return DialogChoice::none;
    }
    const DialogChoice c = dialog_key(&focus_, key);
    // Only Ok needs its source noted, because an empty text counts differently for a key than for
    // a click.
    if (c == DialogChoice::ok) *how = DialogEnd::ok_key;
    return c;
}

DialogChoice InputWindow::click(int x, int y, DialogEnd *how) {
    if (ok_.contains(x, y)) {
        *how = DialogEnd::ok_clicked;
        return DialogChoice::ok;
    }
    if (cancel_.contains(x, y)) return DialogChoice::cancel;
    // A click in the field moves the focus there but leaves the caret where it was.
    if (edit_.contains(x, y)) focus_ = DialogFocus::edit;
    return DialogChoice::none;
}

DialogEnd InputWindow::run() {
    dialogwin::ModalEvents events(window_);
    DialogEnd how = DialogEnd::cancelled;
    DialogChoice choice = DialogChoice::none;
    while (choice == DialogChoice::none) {
        SDL_Event ev;
        // When no event was delivered, the loop waits again without drawing.
        if (!events.next(&ev)) continue;
        if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) {
            choice = DialogChoice::cancel;
        } else if (ev.type == SDL_KEYDOWN) {
            // Noted before the key is handled, so that text produced by an Alt combination is not
            // typed into the field.
            alt_at_key_ = (ev.key.keysym.mod & KMOD_ALT) != 0;
            choice = key_down(ev.key, &how);
        } else if (ev.type == SDL_TEXTINPUT && !alt_at_key_) {
            type(ev.text.text);
        } else if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT) {
            choice = click(ev.button.x, ev.button.y, &how);
        }
        if (choice == DialogChoice::none) draw();
    }
    // A cancel overrides whatever how holds.
    return choice == DialogChoice::cancel ? DialogEnd::cancelled : how;
}

}  // namespace

DialogChoice dialog_key(DialogFocus *focus, DialogKey key) {
    switch (key) {
    case DialogKey::tab:
        *focus = *focus == DialogFocus::edit ? DialogFocus::ok
                 : *focus == DialogFocus::ok ? DialogFocus::cancel
                                             : DialogFocus::edit;
        return DialogChoice::none;
    // Enter in the edit field counts as Ok; only focus on Cancel turns it into a cancel.
    case DialogKey::enter: return *focus == DialogFocus::cancel ? DialogChoice::cancel : DialogChoice::ok;
    case DialogKey::alt_o: return DialogChoice::ok;
    case DialogKey::escape:
    case DialogKey::alt_c: return DialogChoice::cancel;
    }
    return DialogChoice::none;
}

bool display_text_dialog(const TextDialogSpec &spec, std::string *text, DialogEnd *how) {
    // The order of these locals matters: they are destroyed in reverse, so the window goes before
    // the font and the session it was made with.
    DisplaySession session;
    if (!session.ok()) return false;
    dialogwin::Font font;
    if (!font.font) return false;
    InputWindow window(spec, font);
    // On failure the function returns before how and text are written.
    if (!window.open()) return false;
    *how = window.run();
    *text = window.text();
    return true;
}
