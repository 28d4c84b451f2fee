// Colours and the screen: clreol, newline, textcolor, cls, gotoxy and box.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/vars/cmd_words.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/numsyntax.h"
#include "syscommands/console_commands.h"

// Carries out the screen commands: clearing, line breaks, text colours, cursor moves and drawn
// boxes. Each handler turns its words into numbers or attribute bits and hands them to the console
// calls, whose current colour and cursor position are shared state. The box command builds on
// small helpers that place the cursor, assemble a row of characters and send it out, so its colour
// must be set before the first row is drawn.
int zemloCommandClreol(zemloInterp *, int, char **, void *) {
    clear_to_eol(' ');
    return 0;
}

int zemloCommandNewline(zemloInterp *, int argc, char **argv, void *) {
    // The sign is ignored, so -3 gives three line breaks and 0 gives none. Widening before llabs
    // matters, as the lowest 32-bit value has no positive counterpart in 32 bits.
    long long n = argc > 1 ? llabs(static_cast<long long>(crt_atol(argv[1]))) : 1;
    for (long long i = 0; i < n; i++) {
        putc('\r', stdout);
        putc('\n', stdout);
    }
    return 0;
}

int zemloCommandTextcolor(zemloInterp *, int argc, char **argv, void *) {
    if (argc < 2) {
        reset_text_attr();
    } else if (argc == 2) {
        set_text_color(colour_from_name(argv[1]));
    } else if (strcmp(word_at(argv, 1), "-") == 0) {
        // A dash in the first place leaves the foreground as it is; the shift moves the colour
        // into the background bits.
        set_text_background(colour_from_name(argv[2]) << 4);
    } else if (strcmp(word_at(argv, 2), "-") == 0) {
        set_text_color(colour_from_name(argv[1]));
    } else {
        // Foreground and background share one byte: 14 on 1 is 14 | 16 = 30.
        set_text_attr((colour_from_name(argv[1]) | (colour_from_name(argv[2]) << 4)) & 0xFF);
    }
    return 0;
}

int zemloCommandCls(zemloInterp *, int argc, char **argv, void *) {
    const char *first = word_at(argv, 1);
    // A missing, empty or lone dash word means a blank; otherwise the first byte fills the screen.
    // The unsigned cast keeps bytes above 127 from turning negative.
    int ch = (argc < 2 || strcmp(first, "-") == 0 || !first[0]) ? ' ' : static_cast<unsigned char>(first[0]);
    int colour = argc > 2 ? colour_from_name(argv[2]) : 0;
    console_clear(ch, colour);
    return 0;
}

int zemloCommandGotoxy(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return zemloArityError(interp, argc, argv);
    int32_t x = crt_atol(argv[1]), y = crt_atol(argv[2]);
    goto_xy(x > 0 ? x : 0, y > 0 ? y : 0);
    return 0;
}

namespace {

// One horiz serves the top and bottom edges and one vert both sides; just the corners differ.
struct Frame {
    unsigned char tl, tr, bl, br, horiz, vert;
};

const Frame kDouble = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
const Frame kSingle = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
const Frame kSolid = {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB};

// Rows go out through the console when it is open, else through stdio.
void out_text(const std::string &s) {
    if (console_is_open)
        SafeWriteFile(s.c_str());
    else
        fputs(s.c_str(), stdout);
}

int box_colour(const char *w, bool background) {
    if (is_numeric_chars(w)) {
        int v = crt_atol(w) & 0x0F;
        return background ? v << 4 : v;
    }
    return background ? bg_colour_from_name(w) : colour_from_name(w);
}

// Sizes are capped at 256, so 300 becomes 256 while 255 stays; positions are not capped. Anything
// below 1 becomes 1.
long box_size(const char *w, bool capped) {
    long v = crt_atol(w);
    if (capped && v > 255) v = 256;
    return v < 1 ? 1 : v;
}

// Needs a width of at least 2: the fill is w - 2 characters long, and a negative count would turn
// into a huge size. The box command handles width 1 before it gets here.
void draw_row(long x, long y, unsigned char left, unsigned char fill, unsigned char right, long w) {
    goto_xy(static_cast<int>(x), static_cast<int>(y));
    std::string row;
    row += static_cast<char>(left);
    row.append(static_cast<size_t>(w - 2), static_cast<char>(fill));
    row += static_cast<char>(right);
    out_text(row);
}

void draw_cell(long x, long y, unsigned char c) {
    goto_xy(static_cast<int>(x), static_cast<int>(y));
    out_text(std::string(1, static_cast<char>(c)));
}

}  // namespace

int zemloCommandBox(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 5) return zemloArityError(interp, argc, argv);
    long x = box_size(argv[1], false), y = box_size(argv[2], false);
    long w = box_size(argv[3], true), h = box_size(argv[4], true);
    int fg = 7, bg = 0;
    // Colours are read by position, foreground fifth and background sixth; a dash in that place
    // means an option and keeps the default.
    if (argc > 5 && word_at(argv, 5)[0] != '-') fg = box_colour(argv[5], false);
    if (argc > 6 && word_at(argv, 6)[0] != '-') bg = box_colour(argv[6], true);
    bool solid = false, single = false, nofill = false;
    for (int i = 5; i < argc; i++) {
        const char *o = word_at(argv, i);
        if (strcmp(o, "-solid") == 0) solid = true;
        else if (strcmp(o, "-single") == 0) single = true;
        else if (strcmp(o, "-nofill") == 0) nofill = true;
    }
    // The solid frame outranks the single one when both are asked for.
    const Frame &f = solid ? kSolid : (single ? kSingle : kDouble);
    set_text_attr(fg | bg);
    // Tested before the height, so a box of 1 by 1 is one vertical piece.
    if (w == 1) {
        for (long i = 0; i < h; i++) draw_cell(x, y + i, f.vert);
        return 0;
    }
    if (h == 1) {
        goto_xy(static_cast<int>(x), static_cast<int>(y));
        out_text(std::string(static_cast<size_t>(w), static_cast<char>(f.horiz)));
        return 0;
    }
    draw_row(x, y, f.tl, f.horiz, f.tr, w);
    // The rows between the edges: height 5 draws offsets 1 to 3, height 2 draws none. With -nofill
    // just the two sides are drawn, and what is on the screen between them stays.
    for (long i = 1; i < h - 1; i++) {
        if (nofill) {
            draw_cell(x, y + i, f.vert);
            draw_cell(x + w - 1, y + i, f.vert);
        } else {
            draw_row(x, y + i, f.vert, ' ', f.vert, w);
        }
    }
    draw_row(x, y + h - 1, f.bl, f.horiz, f.br, w);
    reset_text_attr();
    return 0;
}
