// A message box on the display: a caption, a text, an icon and a row of
// buttons. Texts are UTF-8.
#pragma once

enum class BoxIcon { none, error, warning, information };

struct BoxButton {
    int id;             // what the box answers when the button is chosen
    const char *label;  // UTF-8
};

// Shows the box and waits for a button. Enter chooses the default button,
// Esc or closing the box gives escape_id. False when no box can be shown
// (no display); *chosen is then untouched. Where the window system's own box
// cannot be shown, the program draws one itself (display_box_window).
bool display_message_box(const char *caption, const char *text, BoxIcon icon, const BoxButton *buttons,
                         int count, int default_index, int escape_id, int *chosen);

// The box drawn by the program: Tab and the arrows move between the buttons,
// Enter or Space chooses the focused one (at first the default), a letter the
// button whose label begins with it.
bool display_box_window(const char *caption, const char *text, const BoxButton *buttons, int count,
                        int default_index, int escape_id, int *chosen);
