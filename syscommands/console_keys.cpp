// Key commands and the coloured input field: inkey, getkey, waitkey, pause, input.
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/line_input.h"
#include "incw/numsyntax.h"
#include "platform/fs.h"
#include "platform/keys.h"
#include "syscommands/console_commands.h"

namespace {

// Empties the key queue. A terminal that keeps sending cannot hold it here
// for ever: the drain stops after a bufferful.
void flush_keys() {
    // Asking for a waiting key before each read matters, since crt_getch would block on an empty
    // queue.
    for (int i = 0; i < 65536 && crt_kbhit(); i++) crt_getch();
}

// Sleeps in steps until a key is waiting, or until none can come any more.
void wait_for_key(int step_ms) {
    while (!crt_kbhit() && key_terminal_live()) os_sleep_ms(step_ms);
}

void set_number(zemloInterp *interp, long v) {
    char num[24];
    snprintf(num, sizeof num, "%ld", v);
    zemloSetResult(interp, num, -1);
}

// Shifts ASCII letters by 32, so 65 (A) becomes 97 (a) and back; every other code passes
// unchanged. If both flags were set, capitals would go down and small letters up, so the caller
// clears one.
int fold(int c, bool lower, bool upper) {
    if (lower && c >= 'A' && c <= 'Z') return c + 32;
    if (upper && c >= 'a' && c <= 'z') return c - 32;
    return c;
}

}  // namespace

int zemloCommandInkey(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc > 1 && strcmp(word_at(argv, 1), "-flush") == 0) {
        flush_keys();
        zemloSetResult(interp, "", 0);
        return 0;
    }
    // Does not wait: with no key queued the answer is 0.
    set_number(interp, crt_kbhit() ? crt_getch() : 0);
    return 0;
}

int zemloCommandGetkey(zemloInterp *interp, int argc, char **argv, void *) {
    bool as_integer = false, lower = false, upper = false;
    for (int i = 1; i < argc; i++) {
        const char *w = word_at(argv, i);
        if (strcmp(w, "-integer") == 0) as_integer = true;
        else if (strcmp(w, "-lower") == 0) lower = true;
        else if (strcmp(w, "-upper") == 0) upper = true;
    }
    // With both options given, -lower wins.
    if (lower) upper = false;
    // The wait can also end because the terminal is gone, so the read below may run without a key
    // being queued.
    wait_for_key(10);
    int code = fold(crt_getch(), lower, upper);
    if (as_integer) {
        set_number(interp, code);
    } else {
        // Code 0 gives an empty text, and a code above 255 keeps just its low byte; -integer
        // returns the number whole.
        char text[2] = {static_cast<char>(code), '\0'};
        zemloSetResult(interp, text, -1);
    }
    return 0;
}

int zemloCommandWaitkey(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc > 1 && strcmp(word_at(argv, 1), "-flush") == 0) {
        flush_keys();
        zemloSetResult(interp, "", 0);
        return 0;
    }
    // The limit is in milliseconds and is spent in steps of 100, rounded down: 1000 gives 10
    // polls, 250 gives 2. Below 100 there is no poll, and the answer is 0 at once.
    long limit = argc > 1 ? crt_atol(argv[1]) : 1000;
    if (limit < 0) limit = 0;
    int code = 0;
    for (long polls = limit / 100; polls > 0; polls--) {
        if (crt_kbhit()) {
            code = crt_getch();
            break;
        }
        os_sleep_ms(100);
    }
    set_number(interp, code);
    return 0;
}

int zemloCommandPause(zemloInterp *interp, int argc, char **argv, void *) {
    bool quiet = false;
    // Two characters are compared, so -q and -quiet both count, in any position.
    for (int i = 1; i < argc; i++)
        if (strncmp(word_at(argv, i), "-q", 2) == 0) quiet = true;
    // The quiet wait looks for a key without reading it, so the key stays queued for the next key
    // command.
    if (quiet)
        wait_for_key(50);
    else
        pause_key(argc > 1 ? word_at(argv, 1) : "Press a key...");
    zemloSetResult(interp, "", 0);
    return 0;
}

namespace {

// The colours are kept as ready attribute bits, foreground low and background shifted up by 4, so
// that they can be joined with a plain OR. The var pointer borrows from argv.
struct InputField {
    long width = 30;
    std::string text;  // the default
    int fg = 7, bg = 0;
    const char *var = nullptr;
    bool password = false, crlf = false;
};

int field_colour(const char *w, bool background) {
    if (is_numeric_chars(w)) {
        // Numbers wrap at 16: 17 becomes 1, or 16 as a background. Names take a separate lookup
        // for backgrounds, and its value is used without a shift.
        int v = crt_atol(w) & 0x0F;
        return background ? v << 4 : v;
    }
    return background ? bg_colour_from_name(w) : colour_from_name(w);
}

// The width and then the default text are read by position, and a word starting with a dash ends
// that part. So "input 10 Bob -f 14" gives width 10, text Bob and foreground 14, while a default
// text cannot come without a width. An option lacking its value is skipped.
InputField parse_input(int argc, char **argv) {
    InputField f;
    int i = 1;
    if (argc > 1 && word_at(argv, 1)[0] != '-') {
        f.width = crt_atol(argv[1]);
        if (f.width < 1) f.width = 1;
        i = 2;
        if (argc > 2 && word_at(argv, 2)[0] != '-') {
            f.text = word_at(argv, 2);
            i = 3;
        }
    }
    for (; i < argc; i++) {
        const char *w = word_at(argv, i);
        bool has_next = i + 1 < argc;
        if (strcmp(w, "-f") == 0 && has_next) f.fg = field_colour(word_at(argv, ++i), false);
        else if (strcmp(w, "-b") == 0 && has_next) f.bg = field_colour(word_at(argv, ++i), true);
        else if (strcmp(w, "-var") == 0 && has_next) f.var = word_at(argv, ++i);
        else if (strcmp(w, "-password") == 0) f.password = true;
        else if (strcmp(w, "-crlf") == 0) f.crlf = true;
    }
    if (f.width > 1024) f.width = 1024;
    // Must follow the width limit of 1024, because the text has to fit the field that
    // zemloCommandInput builds.
    if (static_cast<long>(f.text.size()) > f.width) f.text.resize(static_cast<size_t>(f.width));
    return f;
}

}  // namespace

int zemloCommandInput(zemloInterp *interp, int argc, char **argv, void *) {
    InputField f = parse_input(argc, argv);
    // A constant -var target is refused before the field is shown.
    if (f.var && zemloRefuseConst(interp, word_at(argv, 0), f.var, zemloGetVar(interp, f.var, -1))) return 1;
    // The field is blanks of exactly the given width, edited in place by the line reader. Laying
    // the default over its start keeps that length, as the text is no longer than the width.
    std::string field(static_cast<size_t>(f.width), ' ');
    field.replace(0, f.text.size(), f.text);
    set_text_attr(f.fg | f.bg);
    int code = console_read_line(&field[0], static_cast<int>(f.width), f.password ? 1 : 0, '*');
    // Tab, line feed and carriage return accept the text. Any other ending key leaves the result
    // untouched.
    if (code == 9 || code == 10 || code == 13) zemloSetResult(interp, field.c_str(), -1);
    int rc = 0;
    if (f.var) {
        // The variable receives the code of the key that ended the input, not the text typed.
        char num[8];
        snprintf(num, sizeof num, "%i", code);
        rc = set_var(interp, f.var, num);
    }
    // Colours are restored even when setting the variable failed; that code is returned at the
    // end.
    reset_text_attr();
    if (f.crlf) console_printf("\r\n");
    return rc;
}
