// Message boxes as the window system's message box offers them: a text, a
// caption and the buttons and icon that the flags choose (the Windows MB_
// values). Where there is no display, the box is asked on the console when
// that is a terminal; otherwise its text is printed and it answers with its
// default button at once, so that no batch run waits for an answer nobody
// can give.
#pragma once

#include <vector>

// Button ids as the box answers them.
enum {
    ID_OK = 1,
    ID_CANCEL = 2,
    ID_ABORT = 3,
    ID_RETRY = 4,
    ID_IGNORE = 5,
    ID_YES = 6,
    ID_NO = 7,
    ID_TRYAGAIN = 10,
    ID_CONTINUE = 11,
};

struct MessageBoxButton {
    int id;
    const char *label;
    char key;  // the letter that chooses it on the console; 0 for none
};

// The buttons of a box: in order, with the one that Enter chooses and the
// answer of Esc or of closing the box. False for a button set the flags do
// not name (the box then cannot be shown).
struct MessageBoxLayout {
    std::vector<MessageBoxButton> buttons;
    int default_index = 0;
    int escape_id = ID_OK;
};
bool message_box_layout(unsigned flags, MessageBoxLayout *layout);

// Shows the box; the id of the button chosen, 0 when the flags name no
// button set.
int message_box(const char *text, const char *caption, unsigned flags);
