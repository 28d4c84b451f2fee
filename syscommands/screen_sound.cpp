// screen, doevents, beep, play_wav and stop_wav.
#include <stdlib.h>
#include <string.h>

#include "engine/core/errors.h"
#include "engine/eval/escapes.h"
#include "engine/vars/variables.h"
#include "incw/base64.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/window_actions.h"
#include "incw/winsound.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/fs.h"
#include "syscommands/dialog_util.h"
#include "syscommands/dialogs.h"
#include "syscommands/options.h"

using dialogcmd::is_default;
using dialogcmd::word;

// The subcommand word is matched without regard to case, and one query fetches both sizes, of
// which the flag picks one. Since a word that is neither name has been refused by then, a false
// flag can be read as height.
int zemloCommandScreen(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    const char *sub = word(argv, 1);
    const bool width = equal_nocase(sub, "width");
    if (!width && !equal_nocase(sub, "height")) {
        zemloReportError(interp, "%s %s: Invalid subcommand at level %i in %s\r\n", word(argv, 0), sub,
                         dialogcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    int w = 0, h = 0;
    display_screen_size(&w, &h);
    dialogcmd::set_number(interp, width ? w : h);
    return 0;
}

// Runs the message pump a given number of rounds, one when no count is given and none for a
// negative count. With -sleep each round also waits 10 ms, so a count of 50 takes at least about
// half a second. Options are looked for from the second argument on, because the first is the
// count.
int zemloCommandDoevents(zemloInterp *, int argc, char **argv, void *) {
    long count = argc > 1 ? crt_atol(word(argv, 1)) : 1;
    if (count < 0) count = 0;
    bool pause = false;
    for (int i = 2; i < argc; i++)
        if (!strcmp(word(argv, i), "-sleep")) pause = true;
    for (long i = 0; i < count; i++) {
        pump_messages();
        if (pause) os_sleep_ms(10);
    }
    return 0;
}

// A word that is_default accepts keeps the preset value, so a script can set the duration and
// leave the pitch at 700. Negative numbers become 0 before they reach audio_tone.
int zemloCommandBeep(zemloInterp *interp, int argc, char **argv, void *) {
    long hz = 700, ms = 200;
    if (argc > 1 && !is_default(word(argv, 1))) hz = crt_atol(word(argv, 1));
    if (argc > 2 && !is_default(word(argv, 2))) ms = crt_atol(word(argv, 2));
    if (hz < 0) hz = 0;
    if (ms < 0) ms = 0;
    audio_tone(int(hz), int(ms));
    zemloSetResult(interp, "", 0);
    return 0;
}

namespace {

// play_wav -var NAME: the variable's Base64 text is a whole WAV file.
int play_from_variable(zemloInterp *interp, char **argv, const char *name, bool loop) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v || v->type != 0) {
        zemloReportError(interp, "%s: Invalid variable '%s' at level %i in %s\r\n", word(argv, 0), name,
                         dialogcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    // The decoder hands back a heap buffer that this function must free on both the error and the
    // success path. Empty text skips the decoder, leaving size 0 and a null image, which free
    // accepts.
    char *image = nullptr;
    int size = (zemloVarText(v) && *zemloVarText(v)) ? DecodeString64(zemloVarText(v), &image) : 0;
    if (size <= 0) {
        free(image);
        zemloReportError(interp, "%s: Invalid variable contents '%s' at level %i in %s\r\n", word(argv, 0), name,
                         dialogcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    // The sound is copied as it starts, so the image is released at once.
    int played = winmm_play_sound(image, loop, 0, size_t(size));
    free(image);
    zemloSetResult(interp, played ? "1" : "0", 0);
    return 0;
}

}  // namespace

// Options are scanned from the first argument, so -var may stand where a file name would. A -var
// with no word after it is passed over, and the last complete one wins.
int zemloCommandPlayWav(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    bool loop = false;
    const char *var = nullptr;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(word(argv, i), "-loop")) loop = true;
        else if (!strcmp(word(argv, i), "-var") && i + 1 < argc) var = word(argv, ++i);
    }
    if (var) return play_from_variable(interp, argv, var, loop);
    // The unescaping edits the argument in place, so the word read on the next line is already the
    // converted one. A variable name never gets here and is used as written.
    if (opt_escape && argv[1]) zemloUnescapeCrLfTab(argv[1]);
    int played = winmm_play_sound(word(argv, 1), loop, 1);
    zemloSetResult(interp, played ? "1" : "0", 0);
    return 0;
}

int zemloCommandStopWav(zemloInterp *interp, int, char **, void *) {
    stop_sound();
    zemloSetResult(interp, "1", 0);
    return 0;
}
