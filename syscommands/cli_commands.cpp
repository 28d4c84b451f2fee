// cli, prompt, logo and result.
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/cli.h"
#include "engine/core/errors.h"
#include "engine/eval/escapes.h"
#include "engine/vars/cmd_words.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "syscommands/cli_commands.h"

namespace {

// The product name in block letters (code page 437 half and full blocks).
const char *const kBanner[4] = {
    " \xdf\xdf\xdf\xdb           \xdb    ",
    "   \xdb  \xdc\xdf\xdc \xdb\xdf\xdc\xdf\xdc \xdb \xdc\xdf\xdc",
    "  \xdb   \xdb\xdf\xdf \xdb \xdb \xdb \xdb \xdb \xdb",
    " \xdb\xdc\xdc\xdc \xdf\xdc\xdc \xdf \xdf \xdf \xdf \xdf\xdc\xdf",
};

// The place has no default here: x and y are unset until read_logo_words fills them from the
// cursor, which it does before it reads a word.
struct LogoRequest {
    int colour = 14, shade_colour = 12;
    bool shade = false;
    int x, y;
};

// A column or row word: "-" keeps the default, anything not above 0 is 1.
int place(const char *w, int dflt) {
    if (strcmp(w, "-") == 0) return dflt;
    long v = crt_atol(w);
    return v > 0 ? static_cast<int>(v) : 1;
}

// Words count by position: 1 is the colour, 3 the column, 4 the row. A `-shade` pair uses up its
// two positions, so when it stands at words 2 and 3, the word after it is still the row.
LogoRequest read_logo_words(int argc, char **argv) {
    LogoRequest r;
    r.x = where_x();
    r.y = where_y();
    for (int i = 1; i < argc; i++) {
        const char *w = word_at(argv, i);
        // The colour after `-shade` must exist before it is taken; a `-shade` that ends the line
        // is read by its position like any other word.
        if (strcmp(w, "-shade") == 0 && i + 1 < argc) {
            r.shade = true;
            r.shade_colour = colour_from_name(argv[++i]);
            continue;
        }
        if (i == 1 && strcmp(w, "-") != 0) r.colour = colour_from_name(w);
        else if (i == 3) r.x = place(w, r.x);
        else if (i == 4) r.y = place(w, r.y);
    }
    return r;
}

}  // namespace

// Whatever nonzero answer the loop gives is narrowed to 1, so other codes do not leave this
// command.
int zemloCommandCli(zemloInterp *interp, int, char **, void *) {
    int answer = zemloCliLoop(interp, zemlo_host_text, zemlo_prompt_template);
    return answer != 0 ? 1 : 0;
}

int zemloCommandPrompt(zemloInterp *, int argc, char **argv, void *) {
    for (int i = 1; i < argc; i++) {
        // `-reset` is looked for in every word before word 1 is taken as a template, so it wins
        // wherever it stands.
        if (strcmp(word_at(argv, i), "-reset") == 0) {
            snprintf(zemlo_prompt_template, sizeof zemlo_prompt_template, "%s", zemlo_default_prompt);
            return 0;
        }
    }
    // The text goes through "%s" so that its percent signs are copied as they are, and it is cut
    // to what the template array holds.
    if (argc > 1) snprintf(zemlo_prompt_template, sizeof zemlo_prompt_template, "%s", word_at(argv, 1));
    return 0;
}

int zemloCommandLogo(zemloInterp *, int argc, char **argv, void *) {
    LogoRequest r = read_logo_words(argc, argv);
    set_text_attr(r.colour);
    for (int i = 0; i < 4; i++) {
        char *line = NULL;
        // The row is copied to the heap because the unescaping edits its text in place, and the
        // banner is constant.
        heapstr_append(&line, kBanner[i], -1);
        zemloUnescapeCrLfTab(line);
        // The shade colour is set for the last of the four rows, and the attribute is reset after
        // the loop.
        if (i == 3 && r.shade) set_text_attr(r.shade_colour);
        goto_xy(r.x, r.y <= INT32_MAX - i ? r.y + i : INT32_MAX);  // rows past the last stay there
        console_printf("%s\r\n", line ? line : "");
        heapstr_free(&line);
    }
    reset_text_attr();
    return 0;
}

// Without words the last code is given by name, which needs a code from 0 to 8 because it indexes
// the name table. With `-code` the number itself is given, whatever its value.
int zemloCommandResult(zemloInterp *interp, int argc, char **argv, void *) {
    int32_t code = interp->last_code;
    if (argc < 2) {
        if (code < 0 || code > 8) {
            zemloReportError(interp, "%s: Unknown error code %li at level %i in %s\r\n", argv[0],
                             static_cast<long>(code), frame_level(interp), zemloProcName(interp));
            zemloSetResult(interp, "", 0);
            return 1;
        }
        zemloSetResult(interp, zemloCodeNames[code], 0);
        return 0;
    }
    if (strcmp(word_at(argv, 1), "-code") != 0) {
        zemloReportError(interp, "%s: Unknown option '%s' at level %i in %s\r\n", argv[0], word_at(argv, 1),
                         frame_level(interp), zemloProcName(interp));
        return 1;
    }
    char buf[24];
    snprintf(buf, sizeof buf, "%li", static_cast<long>(code));
    zemloSetResult(interp, buf, 0);
    return 0;
}
