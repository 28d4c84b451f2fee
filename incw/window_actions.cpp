/*
 * Hands two small window-system requests on to the platform layer.
 */
#include "incw/window_actions.h"

#include "platform/clipboard.h"
#include "platform/display.h"

void pump_messages() { display_pump_events(); }

void press_print_screen() { os_clipboard_put_screen_picture(); }
