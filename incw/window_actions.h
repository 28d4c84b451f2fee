// Two small actions on the window system: pumping the thread's event queue
// and the Print Screen key.
#pragma once

// Lets the window system deliver its pending events to the open windows.
void pump_messages();
// The Print Screen key: the screen goes to the clipboard as a picture.
void press_print_screen();
