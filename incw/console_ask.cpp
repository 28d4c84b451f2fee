/*
 * Asks for a key or a line on the terminal, echoing by hand because keys are read one at a time.
 * Both questions read through plain_key, and output is flushed before each wait so that the prompt
 * is visible. A secret is edited in the caller's string, whose old storage is wiped whenever it
 * has to grow.
 */
#include "incw/console_ask.h"

#include <stdio.h>

#include "incw/heapstr.h"
#include "platform/keys.h"
#include "platform/terminal.h"

bool console_can_ask() { return term_stdin_is_tty() && term_stdout_is_tty() && key_terminal_live(); }

void wipe_text(std::string &text) {
    // volatile keeps the compiler from dropping these writes as dead stores.
    volatile char *p = text.empty() ? nullptr : &text[0];
    for (size_t i = 0; i < text.size(); i++) p[i] = 0;
    text.clear();
}

// The next key that is not an extended one (0 or 224 and a second code),
// which no question answers.
static int plain_key() {
    for (;;) {
        int key = crt_getch();
        if (key != 0 && key != 224) return key;
        crt_getch();
    }
}

int console_ask_key() {
    fflush(stdout);
    return ascii_tolower(plain_key()) & 0xFF;
}

bool console_ask_line(const char *prompt, std::string *text, bool secret, int max) {
    if (prompt && *prompt) fputs(prompt, stdout);
    if (int(text->size()) > max) text->resize(size_t(max));
    for (char c : *text) crt_putch(secret ? '*' : c);
    fflush(stdout);
    for (;;) {
        int key = plain_key();
        if (key == 13 || key == 10) break;
        if (key == 27 || key == 3) {
            fputs("\r\n", stdout);
            fflush(stdout);
            // The caller's text keeps the edits made up to the cancel.
            return false;
        }
        if (key == 8) {
            if (!text->empty()) {
                (*text)[text->size() - 1] = 0;
                text->pop_back();
                crt_putch(8), crt_putch(' '), crt_putch(8);
            }
        } else if (key >= 32 && int(text->size()) < max) {
            // Room is made before a secret grows, so no copy of it is left behind.
            if (secret && text->size() == text->capacity()) {
                std::string grown;
                // Capacity 15 grows to 46, so the copy and the next characters fit without another
                // reallocation.
                grown.reserve(text->capacity() * 2 + 16);
                grown = *text;
                wipe_text(*text);
                text->swap(grown);
            }
            *text += char(key);
            // Echoed only when stored; at max characters further keys are ignored.
            crt_putch(secret ? '*' : key);
        }
    }
    fputs("\r\n", stdout);
    fflush(stdout);
    return true;
}
