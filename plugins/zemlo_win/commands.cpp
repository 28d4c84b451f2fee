/*
 * Carries out the win and pealtone commands on a Session. win_command wraps the words in a Call,
 * finds the subcommand in a table, refuses it if it needs a window and none exists, and otherwise
 * runs its handler. Handlers read their words through Call and act on the session or its screen;
 * those that paint report it with touched(). The text goes back in Reply, and the code 0 or 1 is
 * passed straight up.
 */
#include "plugins/zemlo_win/commands.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "incw/crt_numbers.h"
#include "plugins/zemlo_win/colour.h"
#include "plugins/zemlo_win/pealtone.h"

namespace zwin {

namespace {

constexpr int kFar = 1000000;

// Made for one command and holding only references, so it must not outlive the session, words or
// reply it was given. fail, ok and arity return the command's code, which lets a handler end with
// "return c.fail(...)".
struct Call {
    Session &s;
    int argc;
    char **argv;
    Reply &reply;

    // A missing or null word reads as empty text, so handlers may compare it or look at its first
    // character without a check.
    const char *word(int i) const { return i < argc && argv[i] ? argv[i] : ""; }
    // Numbers far outside any screen are pulled in, so no arithmetic on them
    // can overflow and no drawing loop runs for long.
    int num(int i) const {
        int v = crt_atoi(word(i));
        return v < -kFar ? -kFar : v > kFar ? kFar : v;
    }
    // from skips the words that have a fixed place; the default 2 starts just after the
    // subcommand.
    bool has_option(const char *opt, int from = 2) const {
        for (int i = from; i < argc; ++i)
            if (argv[i] && std::strcmp(argv[i], opt) == 0) return true;
        return false;
    }
    int fail(const std::string &msg) {
        reply.error = msg;
        return 1;
    }
    int ok(const std::string &result = "") {
        reply.result = result;
        return 0;
    }
    int arity() {
        // The second word is cut to 50 characters and snprintf cuts the whole to the buffer, so
        // long words cannot overrun it.
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s: Wrong number of args (%d) for '%s %.50s'", word(0), argc, word(0),
                      word(1));
        return fail(buf);
    }
    // Reads a colour word; an unknown one fails the command with a message.
    bool colour(int i, Rgb *out) {
        if (parse_colour(word(i), out)) return true;
        fail(std::string(word(0)) + ": Unknown colour '" + word(i) + "'");
        return false;
    }
};

using Handler = int (*)(Call &);

int cmd_create(Call &c) { return c.ok(c.s.create(c.has_option("-fullscreen")) ? "1" : "0"); }

int cmd_cursor(Call &c) {
    if (c.argc < 3) return c.arity();
    if (std::strcmp(c.word(2), "hide") == 0) c.s.screen().cursor_visible = false;
    else if (std::strcmp(c.word(2), "show") == 0) c.s.screen().cursor_visible = true;
    else return c.fail(std::string(c.word(0)) + ": cursor takes hide or show, not '" + c.word(2) + "'");
    c.s.touched();
    return c.ok();
}

int cmd_columns(Call &c) { return c.ok(std::to_string(c.s.screen().columns())); }
int cmd_rows(Call &c) { return c.ok(std::to_string(c.s.screen().rows())); }

int cmd_xpos(Call &c) {
    if (c.argc < 3) return c.arity();
    return c.ok(std::to_string(Screen::xpos(c.num(2))));
}

int cmd_ypos(Call &c) {
    if (c.argc < 3) return c.arity();
    return c.ok(std::to_string(Screen::ypos(c.num(2))));
}

int cmd_gotoxy(Call &c) {
    if (c.argc < 4) return c.arity();
    c.s.screen().gotoxy(c.num(2), c.num(3));
    return c.ok();
}

int cmd_setpos(Call &c) {
    if (c.argc < 4) return c.arity();
    c.s.screen().setpos(c.num(2), c.num(3));
    return c.ok();
}

int cmd_textcolor(Call &c) {
    Screen &sc = c.s.screen();
    if (c.argc < 3) {
        sc.reset_colours();
        return c.ok();
    }
    // All words are read before the screen changes, so a bad background word leaves the old
    // foreground in place too.
    Rgb fg, bg;
    if (!c.colour(2, &fg)) return 1;
    if (c.argc < 4) {
        sc.set_foreground(fg);
        return c.ok();
    }
    // A third colour word is checked but changes nothing: a cell has two colours.
    Rgb third;
    if (!c.colour(3, &bg) || (c.argc > 4 && !c.colour(4, &third))) return 1;
    sc.set_colours(fg, bg);
    return c.ok();
}

int cmd_puts(Call &c) {
    if (c.argc < 3) return c.arity();
    int size = 0, rot = 0;
    // The bound i + 1 < argc makes sure that a value follows, so a flag as the last word is
    // ignored. When a flag is repeated, the last one counts.
    for (int i = 3; i + 1 < c.argc; ++i) {
        if (std::strcmp(c.word(i), "-size") == 0) size = c.num(i + 1);
        if (std::strcmp(c.word(i), "-rot") == 0) rot = c.num(i + 1);
    }
    c.s.screen().puts(c.word(2), std::strlen(c.word(2)), size, rot);
    c.s.touched();
    return c.ok();
}

int cmd_line(Call &c) {
    if (c.argc < 7) return c.arity();
    Rgb col;
    if (!c.colour(6, &col)) return 1;
    // draw_line stamps a pen of this width at each step, so the work grows with it; the limits are
    // 1 and 64.
    int width = c.argc > 7 ? c.num(7) : 1;
    if (width < 1) width = 1;
    if (width > 64) width = 64;
    draw_line(c.s.screen().canvas(), c.num(2), c.num(3), c.num(4), c.num(5), col, width);
    c.s.touched();
    return c.ok();
}

int cmd_circle(Call &c) {
    if (c.argc < 6) return c.arity();
    Rgb col;
    if (!c.colour(4, &col)) return 1;
    int d = c.num(5);
    // Only the upper end needs a limit, as draw_circle draws nothing for a diameter of 0 or less.
    if (d > 4096) d = 4096;
    draw_circle(c.s.screen().canvas(), c.num(2), c.num(3), d, col, c.has_option("-fill", 6));
    c.s.touched();
    return c.ok();
}

int cmd_box(Call &c) {
    if (c.argc < 7) return c.arity();
    Screen &sc = c.s.screen();
    Rgb fg, bg = sc.background();
    if (!c.colour(6, &fg)) return 1;
    // The background word is optional, so word 7 may already be an option; a leading "-" tells
    // them apart.
    bool have_bg = c.argc > 7 && c.word(7)[0] != '-';
    if (have_bg && !c.colour(7, &bg)) return 1;
    // The default depends on the background word. With one, the box is filled unless -nofill is
    // given; without one, it is filled only on -fill, and then bg is the screen's current
    // background.
    bool fill = have_bg ? !c.has_option("-nofill", 7) : c.has_option("-fill", 7);
    sc.box(c.num(2), c.num(3), c.num(4), c.num(5), fg, bg, c.has_option("-single", 7), fill);
    c.s.touched();
    return c.ok();
}

int cmd_para(Call &c) {
    if (c.argc < 8) return c.arity();
    // win para x y w h angle angle colour ?width?: the two angle words shape
    // nothing here; the diamond is always the same small plate.
    Rgb col;
    if (!c.colour(8, &col)) return 1;
    int width = c.argc > 9 ? c.num(9) : 1;
    width = width < 1 ? 1 : width > 6 ? 6 : width;
    int w = c.num(4), h = c.num(5);
    // The plate is held to 2..256 pixels each way: a width of 0 becomes 2 and 1000 becomes 256.
    w = w < 2 ? 2 : w > 256 ? 256 : w;
    h = h < 2 ? 2 : h > 256 ? 256 : h;
    c.s.screen().para(c.num(2), c.num(3), w, h, col, width);
    c.s.touched();
    return c.ok();
}

int cmd_cls(Call &c) {
    c.s.screen().cls();
    c.s.touched();
    return c.ok();
}

int cmd_active(Call &c) {
    // Must come before active() is asked, so that the answer reflects the state after this idle
    // call.
    c.s.idle(true);
    return c.ok(c.s.active() ? "1" : "0");
}

int cmd_paint(Call &c) { return c.ok(c.s.take_paint_request() ? "1" : "0"); }

int cmd_snooze(Call &c) {
    if (c.argc < 3) return c.arity();
    // Read without num's limit, so a wait above 1000000 is not cut down. Negative values become 0.
    int ms = crt_atoi(c.word(2));
    c.s.snooze(ms < 0 ? 0 : ms);
    return c.ok();
}

int cmd_preview(Call &c) {
    if (c.argc < 3) return c.arity();
    // Window ids come as decimal or as 0x hexadecimal.
    uintptr_t handle = uintptr_t(std::strtoull(c.word(2), nullptr, 0));
    return c.ok(c.s.preview(handle) ? "1" : "0");
}

int cmd_close(Call &c) {
    c.s.close();
    return c.ok();
}

int cmd_screenshot(Call &c) {
    if (c.argc < 3) return c.arity();
    return c.ok(c.s.screenshot(c.word(2)) ? "1" : "0");
}

int cmd_getpixel(Call &c) {
    if (c.argc < 4) return c.arity();
    char buf[16];
    // A point off the canvas reads as #000000, the same as a black pixel. The digits are padded to
    // six, so blue comes out as #0000FF.
    std::snprintf(buf, sizeof buf, "#%06" PRIX32, uint32_t(c.s.screen().canvas().get(c.num(2), c.num(3))));
    return c.ok(buf);
}

struct Sub {
    const char *name;
    Handler run;
    // Must be true for each handler that uses the session's screen: win_command makes this check
    // once, and the handlers do not repeat it.
    bool needs_window;
};

// Names are matched exactly, case included. A new subcommand needs only its handler and an entry
// here.
const Sub kSubs[] = {
    {"create", cmd_create, false},   {"cursor", cmd_cursor, true},   {"columns", cmd_columns, true},
    {"rows", cmd_rows, true},        {"xpos", cmd_xpos, false},      {"ypos", cmd_ypos, false},
    {"gotoxy", cmd_gotoxy, true},    {"setpos", cmd_setpos, true},   {"textcolor", cmd_textcolor, true},
    {"puts", cmd_puts, true},        {"line", cmd_line, true},       {"circle", cmd_circle, true},
    {"box", cmd_box, true},          {"para", cmd_para, true},       {"cls", cmd_cls, true},
    {"active", cmd_active, false},   {"paint", cmd_paint, false},    {"snooze", cmd_snooze, false},
    {"preview", cmd_preview, true},  {"close", cmd_close, false},    {"screenshot", cmd_screenshot, true},
    {"getpixel", cmd_getpixel, true},
};

}  // namespace

int win_command(Session &s, int argc, char **argv, Reply &reply) {
    Call c{s, argc, argv, reply};
    if (argc < 2) return c.arity();
    for (const Sub &sub : kSubs) {
        if (std::strcmp(c.word(1), sub.name) != 0) continue;
        if (sub.needs_window && !s.created())
            return c.fail(std::string(c.word(0)) + ": No window. Use '" + c.word(0) + " create' first");
        int code = sub.run(c);
        // Runs after a failed handler too, and after close, but not when the command was refused
        // before its handler ran.
        s.idle();
        return code;
    }
    return c.fail(std::string(c.word(0)) + ": Unknown subcommand '" + c.word(1) + "'");
}

int pealtone_command(Session &s, int argc, char **argv, Reply &reply) {
    Call c{s, argc, argv, reply};
    if (argc < 3) return c.arity();
    bool quiet = c.has_option("-nocomplain", 3);
    std::vector<int> groups;
    // Parsed before the file is looked at, so a bad code is the error reported when both are
    // wrong. With -nocomplain it gives an empty result, not "0".
    if (!parse_bell_code(c.word(1), &groups))
        return quiet ? c.ok() : c.fail(std::string(c.word(0)) + ": Invalid bell code '" + c.word(1) + "'");
    // Opened only to see that it can be read, so a missing file is reported before any ringing
    // starts. With -nocomplain this is skipped, and a missing file ends as the result "0" below.
    if (!quiet) {
        FILE *f = std::fopen(c.word(2), "rb");
        if (!f) return c.fail(std::string(c.word(0)) + ": Can't open '" + c.word(2) + "'");
        std::fclose(f);
    }
    // The callback holds the session by reference, which lets ring_bell_code call idle() on it.
    PealResult r = ring_bell_code(groups, c.word(2), [&s] { s.idle(); });
    if (r == PealResult::no_file && !quiet)
        return c.fail(std::string(c.word(0)) + ": Can't play '" + c.word(2) + "'");
    return c.ok(r == PealResult::played ? "1" : "0");
}

}  // namespace zwin
