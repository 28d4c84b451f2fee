/*
 * Turns the caller's buttons into an SDL message box and translates the answer back into a button
 * id. When SDL cannot show its box, the same arguments except the icon go to display_box_window,
 * while the display session is still held.
 */
#include "platform/message_box.h"

#include <vector>

#include "platform/display.h"
#include "platform/sdl_library.h"

bool display_message_box(const char *caption, const char *text, BoxIcon icon, const BoxButton *buttons,
                         int count, int default_index, int escape_id, int *chosen) {
    DisplaySession session;
    if (!session.ok() || count < 1) return false;
    std::vector<SDL_MessageBoxButtonData> row;
    bool escape_on_button = false;
    for (int i = 0; i < count; i++) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = buttons[i].id;
        b.text = buttons[i].label;
        if (i == default_index) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Only the first button carrying escape_id gets the Esc flag, even when several share that
        // id.
        if (buttons[i].id == escape_id && !escape_on_button) {
            b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            escape_on_button = true;
        }
        row.push_back(b);
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    if (icon == BoxIcon::error) box.flags |= SDL_MESSAGEBOX_ERROR;
    else if (icon == BoxIcon::warning) box.flags |= SDL_MESSAGEBOX_WARNING;
    else if (icon == BoxIcon::information) box.flags |= SDL_MESSAGEBOX_INFORMATION;
    box.title = caption ? caption : "";
    box.message = text ? text : "";
    box.numbuttons = count;
    // The pointer is taken once the row is full, since push_back may move the elements.
    box.buttons = row.data();
    // Button ids must be zero or more: a negative answer is read as a closed box and becomes
    // escape_id.
    int pressed = -1;
    if (sdl().ShowMessageBox(&box, &pressed) != 0) {
        sdl().ClearError();
        return display_box_window(caption, text, buttons, count, default_index, escape_id, chosen);
    }
    // Closing the box chooses no button.
    *chosen = pressed < 0 ? escape_id : pressed;
    return true;
}
