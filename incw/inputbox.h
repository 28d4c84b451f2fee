// The input box: a small modal box with a prompt, one edit field, Ok and
// Cancel. On a display it is a window of the program's own; without one it
// is asked on the console when that is a terminal, and otherwise it answers
// with its default text at once, so that no batch run waits.
#pragma once

#include "incw/console.h"

struct InputBoxState {
    char *result;  // heap string: the text taken, NULL when none
    bool secret;   // the text came from a password box
};
// One box at a time: the state is process-wide.
extern InputBoxState inputbox_state;

// The box's place and outer size from the caller's wishes: a width below 2
// is three tenths of the desktop's width, one below 250 is raised to 250; a
// height below 2 is 130, one below 120 is raised to 120; a place below 0
// centres the box on the desktop.
struct InputBoxGeometry {
    int x, y, width, height;
};
InputBoxGeometry inputbox_geometry(int x, int y, int width, int height, int desktop_width, int desktop_height);

// Shows the box and returns its result text (the state's result, valid until
// the next box starts or inputbox_release_result); NULL when cancelled or
// when nothing was taken. background is a colour value 0x00BBGGRR, -1 for
// the button face. With password set the field shows '*'.
const char *inputbox_show(console_window owner, const char *prompt, const char *default_text, const char *title,
                          int x, int y, int width, int height, int background, int password);
// Releases the result; a password is wiped first.
void inputbox_release_result();
