// Keys pressed in the window, turned into the codes the console's key queue
// holds: single bytes, or 224 (0 for F1-F10) followed by the key's second code.
#pragma once

namespace zwin {

// A key press that produces no text (Esc, Enter, arrows, function keys, Ctrl
// with a letter); sdl_key is an SDL key code, ctrl whether Ctrl is held.
// Returns how many codes it wrote into out (0 to 2).
int key_codes(int sdl_key, bool ctrl, int out[2]);

// Hands a code to the host's console key queue when the host offers one.
void push_console_key(int code);

}  // namespace zwin
