// A small modal window of the program's own on the display: a prompt, one
// edit field, Ok and Cancel. It stands for the input box's window class and,
// with a longer prompt, for the file and folder pickers. Texts are UTF-8.
#pragma once

#include <stdint.h>

#include <string>

struct TextDialogSpec {
    std::string title;
    std::string prompt;    // may hold several lines
    std::string text;      // the edit field's starting text
    bool secret = false;   // the edit field shows '*'
    int x = 0, y = 0;      // the window's place on the screen
    int width = 250, height = 130;
    uint32_t background = 0xF0F0F0;  // 0xRRGGBB
};

// How the dialog ended.
enum class DialogEnd {
    ok_clicked,  // the Ok button was clicked: the text counts even when empty
    ok_key,      // Ok chosen with a key: an empty text counts as none
    cancelled,   // Cancel, Esc or the window closed
};

// Shows the dialog and waits until it ends; *text gets the edit field's text.
// False when no window can be shown (no display, no font); then nothing was
// shown and *text is untouched. With spec.secret the dialog keeps no copy of
// what was typed once it returns.
bool display_text_dialog(const TextDialogSpec &spec, std::string *text, DialogEnd *how);

// The keys of the dialog, and what each does in the control that has the
// focus: Tab moves the focus edit field -> Ok -> Cancel -> edit field; Enter
// chooses the focused button (Ok in the edit field); Esc and Alt+C cancel;
// Alt+O chooses Ok.
enum class DialogFocus { edit, ok, cancel };
enum class DialogKey { tab, enter, escape, alt_o, alt_c };
enum class DialogChoice { none, ok, cancel };
DialogChoice dialog_key(DialogFocus *focus, DialogKey key);
