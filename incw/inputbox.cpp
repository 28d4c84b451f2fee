/*
 * Asks the user for one line of text, trying a window first, then the console, and finally taking
 * the default text unasked. An accepted text from any route is cut to 255 bytes and stored as a
 * heap string in the process-wide state; a route that accepts nothing leaves the NULL set at the
 * start. The secret flag stored beside it decides whether the text is wiped on release.
 */
#include "incw/inputbox.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/ansi_utf8.h"
#include "incw/console_ask.h"
#include "platform/display.h"
#include "platform/text_dialog.h"

InputBoxState inputbox_state = {nullptr, false};

namespace {

constexpr int kMaxResult = 255;  // what the box reads back from its field

// Overwrites the result pointer without freeing it, so the old result must have been released
// first. If malloc fails the result is NULL, which a caller sees as nothing taken.
void take_result(std::string &text, bool secret) {
    if (text.size() > size_t(kMaxResult)) text.resize(kMaxResult);
    inputbox_state.result = static_cast<char *>(malloc(text.size() + 1));
    if (inputbox_state.result) memcpy(inputbox_state.result, text.c_str(), text.size() + 1);
    inputbox_state.secret = secret;
}

// Swaps red and blue, so 0x0000FF gives 0xFF0000. The -1 is tested first, as the swap would turn
// it into 0xFFFFFF.
uint32_t rgb_of(int background) {
    if (background == -1) return 0xF0F0F0;  // the button face
    const uint32_t c = uint32_t(background);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// On the display: true when the box was shown.
bool ask_in_window(const char *prompt, const char *default_text, const char *title, int x, int y, int width,
                   int height, int background, bool secret) {
    int dw = 0, dh = 0;
    if (!display_screen_size(&dw, &dh)) return false;
    const InputBoxGeometry g = inputbox_geometry(x, y, width, height, dw, dh);
    TextDialogSpec spec;
    spec.title = ansi_to_utf8(title);
    spec.prompt = ansi_to_utf8(prompt);
    spec.text = ansi_to_utf8(default_text);
    spec.secret = secret;
    spec.x = g.x, spec.y = g.y, spec.width = g.width, spec.height = g.height;
    spec.background = rgb_of(background);
    std::string typed;
    DialogEnd how = DialogEnd::cancelled;
    // False sends the caller on to the console. A cancelled dialog returns true below, so the user
    // is not asked a second time.
    if (!display_text_dialog(spec, &typed, &how)) return false;
    // Ok chosen with a key takes the text only when there is one.
    if (how == DialogEnd::ok_clicked || (how == DialogEnd::ok_key && !typed.empty())) {
        std::string ansi = utf8_to_ansi(typed.c_str());
        take_result(ansi, secret);
        wipe_text(ansi);
    }
    wipe_text(typed);
    return true;
}

void ask_on_console(const char *prompt, const char *default_text, const char *title, bool secret) {
    if (*title) {
        fputs(title, stdout);
        fputs("\r\n", stdout);
    }
    std::string text = default_text;
    const std::string question = std::string(prompt) + " ";
    if (console_ask_line(question.c_str(), &text, secret, kMaxResult) && !text.empty()) take_result(text, secret);
    wipe_text(text);
}

}  // namespace

// The size is settled before the place, since centring uses the final size. On a desktop 1920
// wide, width 0 gives 576 and x -1 gives 960 - 288 = 672.
InputBoxGeometry inputbox_geometry(int x, int y, int width, int height, int desktop_width, int desktop_height) {
    InputBoxGeometry g;
    g.width = width < 2 ? int(desktop_width * 0.3) : width < 250 ? 250 : width;
    g.height = height < 2 ? 130 : height < 120 ? 120 : height;
    g.x = x < 0 ? desktop_width / 2 - g.width / 2 : x;
    g.y = y < 0 ? desktop_height / 2 - g.height / 2 : y;
    return g;
}

void inputbox_release_result() {
    if (inputbox_state.result) {
        if (inputbox_state.secret) {
            // Writing through a volatile pointer keeps the compiler from dropping the wipe of
            // memory that is about to be freed.
            volatile char *p = inputbox_state.result;
            for (size_t i = 0; p[i]; i++) p[i] = 0;
        }
        free(inputbox_state.result);
    }
    inputbox_state.result = nullptr;
    inputbox_state.secret = false;
}

const char *inputbox_show(console_window, const char *prompt, const char *default_text, const char *title, int x,
                          int y, int width, int height, int background, int password) {
    // This frees the previous result before the arguments are read, so none of them may point into
    // it.
    inputbox_release_result();
    if (!prompt) prompt = "";
    if (!default_text) default_text = "";
    if (!title) title = "";
    const bool secret = password != 0;
    if (!ask_in_window(prompt, default_text, title, x, y, width, height, background, secret)) {
        if (console_can_ask()) {
            ask_on_console(prompt, default_text, title, secret);
        } else {
            // Nobody can answer: the box is taken as it stands.
            std::string text = default_text;
            take_result(text, secret);
        }
    }
    return inputbox_state.result;
}
