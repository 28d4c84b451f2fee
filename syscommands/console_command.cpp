// The `console` command: the console window, its buffer, title, cursor and
// a save and restore of the screen's colours.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/vars/cmd_words.h"
#include "incw/base64.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "syscommands/console_commands.h"

namespace {

// Runs the subcommand named by the first argument and answers with a short text result. The entry
// point packs the interpreter, the arguments and that name into a Call, tries the window
// operations that take no arguments, then walks the kSubcommands table, and reports an invalid
// command when neither knows the name. The Call borrows argv, so it must not outlive the command.
// Screen colours travel as base64 text: what get_attributes returns is what set_attributes takes
// back.
struct Call {
    zemloInterp *interp;
    int argc;
    char **argv;
    const char *sub;
    int32_t num(int i) const { return crt_atol(word_at(argv, i)); }
};

// NULL becomes an empty result, which lets get_text and get_attributes pass on a buffer that was
// not produced. The fixed return of 0 lets a handler end with a single return of this call.
int set_text(zemloInterp *interp, const char *text) {
    zemloSetResult(interp, text ? text : "", -1);
    return 0;
}

int set_long(zemloInterp *interp, long v) {
    char num[24];
    snprintf(num, sizeof num, "%ld", v);
    return set_text(interp, num);
}

int invalid(const Call &c) {
    zemloReportError(c.interp, "%s: Invalid command '%s'\r\n", word_at(c.argv, 0), c.sub);
    return 1;
}

// The result is emptied after the report, so an empty text is what stands beside code 1; invalid
// leaves the result alone.
int failed(const Call &c) {
    zemloReportError(c.interp, "%s: '%s' failed at level %i in %s\r\n", word_at(c.argv, 0), c.sub,
                     frame_level(c.interp), zemloProcName(c.interp));
    zemloSetResult(c.interp, "", 0);
    return 1;
}

// Zero and negative sizes become 1, so the console calls do not see an empty or negative
// dimension.
int at_least_one(int32_t v) { return v < 1 ? 1 : v; }

int size(const Call &c) {
    if (c.argc < 4) return zemloArityError(c.interp, c.argc, c.argv);
    int w = at_least_one(c.num(2)), h = at_least_one(c.num(3));
    // The buffer is made one column wider than the window, so a request for 80 by 25 gives an 81
    // by 25 buffer and an 80 by 25 window. The comparison keeps the largest int from overflowing
    // when one is added. The answer is 1 whatever these two calls return.
    console_set_buffer_size(w < 0x7FFFFFFF ? w + 1 : w, h);
    console_resize(w, h);
    return set_text(c.interp, "1");
}

int buffer(const Call &c) {
    if (c.argc < 4) return zemloArityError(c.interp, c.argc, c.argv);
    int ok = console_set_buffer_size(at_least_one(c.num(2)), at_least_one(c.num(3)));
    return set_text(c.interp, ok ? "1" : "0");
}

// There is no window to move; the request is answered as one that was made.
int move(const Call &c) {
    if (c.argc < 3) {
        zemloReportError(c.interp, "%s %s: Invalid command at level %i in %s\r\n", word_at(c.argv, 0),
                         c.sub, frame_level(c.interp), zemloProcName(c.interp));
        return 1;
    }
    return set_text(c.interp, "1");
}

// Needs four numbers after the subcommand; a fifth gives the count, which is 1 when left out. No
// result is set here, unlike in the neighbouring handlers.
int scroll(const Call &c) {
    if (c.argc < 6) return invalid(c);
    int n = c.argc > 6 ? c.num(6) : 1;
    console_scroll(c.num(2), c.num(3), c.num(4), c.num(5), n);
    return 0;
}

int get_title(const Call &c) {
    char title[257];
    console_get_title(title, sizeof title);
    return set_text(c.interp, title);
}

int set_title(const Call &c) {
    if (c.argc < 3) return invalid(c);
    return set_text(c.interp, console_set_title(word_at(c.argv, 2)) ? "1" : "0");
}

// attribute, curx and cury read the screen buffer's state.
int buffer_state(const Call &c, int which) {
    text_info ti;
    // The text_info is filled only to learn whether the screen buffer can be read; the answers
    // below come from separate calls. On failure the result is 0 together with code 1, so a caller
    // must look at the code to tell it from a real 0.
    if (!console_open(0) || !get_text_info(&ti)) {
        zemloReportError(c.interp, "%s %s: Failed at level %i in %s\r\n", word_at(c.argv, 0), c.sub,
                         frame_level(c.interp), zemloProcName(c.interp));
        zemloSetResult(c.interp, "0", 0);
        return 1;
    }
    if (which == 0) return set_long(c.interp, get_text_attr());
    return set_long(c.interp, which == 1 ? where_x() : where_y());
}

int get_text(const Call &c) {
    // The returned text belongs to this handler and must be freed once it has been set as the
    // result.
    char *text = console_read_text(1);
    set_text(c.interp, text);
    free(text);
    return 0;
}

int get_attributes(const Call &c) {
    int wrap = 78;
    // The bound leaves out a -wrap that has no value after it, and the last of several wins. A
    // negative width becomes 0 below.
    for (int i = 2; i + 1 < c.argc; i++)
        if (strcmp(word_at(c.argv, i), "-wrap") == 0) wrap = c.num(i + 1);
    if (wrap < 0) wrap = 0;
    int count = 0;
    // The count comes back through the pointer, and the array is ours to free on each path from
    // here on.
    unsigned short *cells = console_read_attrs(&count);
    if (!cells) return failed(c);
    // Two bytes per cell, low byte first, as the console stores them.
    char *bytes = static_cast<char *>(malloc(static_cast<size_t>(count) * 2 + 1));
    if (!bytes) {
        free(cells);
        return failed(c);
    }
    for (int i = 0; i < count; i++) {
        // Splitting by hand fixes the byte order whatever the machine's own is: a cell of 0x1234
        // becomes 0x34, then 0x12. set_attributes joins the pairs in the same order.
        bytes[2 * i] = static_cast<char>(cells[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(cells[i] >> 8);
    }
    free(cells);
    char *text = nullptr;
    EncodeString64(bytes, &text, count * 2, wrap, 1);
    free(bytes);
    set_text(c.interp, text);
    // The encoder's text is released with heapstr_free, not free, and only after it has been set
    // as the result.
    heapstr_free(&text);
    return 0;
}

int set_attributes(const Call &c) {
    if (c.argc < 3) return failed(c);
    char *bytes = nullptr;
    int n = DecodeString64(word_at(c.argv, 2), &bytes);
    // A trailing odd byte is dropped: 5 decoded bytes make 2 cells. With fewer than 2 bytes
    // nothing is written and the answer is 0.
    int cells_count = n / 2;
    unsigned long written = 0;
    if (cells_count > 0) {
        unsigned short *cells = static_cast<unsigned short *>(malloc(static_cast<size_t>(cells_count) * 2));
        if (cells) {
            // The casts to unsigned char matter because a plain char may be signed: 0xF0 would
            // otherwise widen to a negative number and set the whole high byte of the cell.
            for (int i = 0; i < cells_count; i++)
                cells[i] = static_cast<unsigned short>(static_cast<unsigned char>(bytes[2 * i]) |
                                                       static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
            int w = console_write_attrs(cells, cells_count);
            // A negative return counts as nothing written, which keeps it from turning into a huge
            // unsigned number.
            written = w > 0 ? static_cast<unsigned long>(w) : 0;
            free(cells);
        }
    }
    free(bytes);
    char num[24];
    snprintf(num, sizeof num, "%lu", written);
    return set_text(c.interp, num);
}

bool is(const char *sub, const char *name) { return zemlo_stricmp(sub, name) == 0; }

// The subcommands that take no arguments: their answer, or false when `sub`
// is none of them.
bool window_op(const char *sub, std::string *answer) {
    *answer = "1";
    if (is(sub, "hide")) {
        console_hide();
    } else if (is(sub, "show")) {
        console_restore();
    } else if (is(sub, "setfocus")) {
        console_hide();
        console_restore();
        console_restore_focus();
    } else if (is(sub, "maximize")) {
        console_maximise();
    } else if (is(sub, "minimize")) {
        console_minimise();
    } else if (is(sub, "center")) {
        console_center();
    } else if (is(sub, "noborders")) {
        console_set_frame(0);
    } else if (is(sub, "borders")) {
        console_set_frame(1);
    } else if (is(sub, "fullscreen")) {
        *answer = console_fullscreen() ? "1" : "0";
    } else if (is(sub, "hidden")) {
        *answer = console_is_visible() ? "0" : "1";
    } else if (is(sub, "close")) {
        // Closing comes first, so the answer is the open flag as it stands afterwards.
        console_close();
        *answer = std::to_string(console_is_open);
    } else if (is(sub, "showcursor")) {
        cursor_show();
        *answer = "0";
    } else if (is(sub, "hidecursor")) {
        cursor_hide();
        *answer = "0";
    } else if (is(sub, "width")) {
        *answer = std::to_string(console_width());
    } else if (is(sub, "height")) {
        *answer = std::to_string(console_height());
    } else {
        return false;
    }
    return true;
}

struct Subcommand {
    const char *name;
    int (*run)(const Call &);
};

const Subcommand kSubcommands[] = {
    {"size", size},
    {"buffer", buffer},
    {"move", move},
    {"scroll", scroll},
    {"get_title", get_title},
    {"set_title", set_title},
    {"attribute", [](const Call &c) { return buffer_state(c, 0); }},
    {"curx", [](const Call &c) { return buffer_state(c, 1); }},
    {"cury", [](const Call &c) { return buffer_state(c, 2); }},
    {"get_text", get_text},
    {"get_attributes", get_attributes},
    {"set_attributes", set_attributes},
};

}  // namespace

int zemloCommandConsole(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    Call c{interp, argc, argv, word_at(argv, 1)};
    std::string answer;
    // A match here has already carried out the operation. When there is none, the answer still
    // holds the preset 1 and must be ignored. Both lookups disregard case.
    if (window_op(c.sub, &answer)) return set_text(interp, answer.c_str());
    for (const Subcommand &s : kSubcommands)
        if (is(c.sub, s.name)) return s.run(c);
    return invalid(c);
}
