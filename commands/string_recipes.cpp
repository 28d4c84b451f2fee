// randomstr, range and makestr: texts built from a recipe.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "commands/fixed_strings.h"
#include "commands/var_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/core/value_limits.h"
#include "engine/vars/byte_values.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/random.h"
#include "incw/strarray.h"

namespace {

// Without an interpreter or a call frame the level is 0, so an error can still be worded.
int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

// Gives var a value of n bytes (which may hold NULs) with n as its byte length.
bool store_block(zemloVar *v, const char *bytes, size_t n) {
    // The extra byte holds a closing NUL that is not part of n, so the value can also be read as a
    // C string.
    char *block = static_cast<char *>(malloc(n + 1));
    if (!block) return false;
    memcpy(block, bytes, n);
    block[n] = '\0';
    // The block is handed over to the variable and is not freed here.
    return zemloVarAdoptBlock(v, block, n);
}

// The bytes of a character range from a to b, up or down.
void append_run(std::string &out, int a, int b, const std::string &sep) {
    int step = b < a ? -1 : 1;
    // The test stands after the write, so both ends are included and equal ends give one byte. The
    // counter is an int, so it can reach 255 without wrapping. The separator follows every byte,
    // the last one too.
    for (int c = a;; c += step) {
        out += static_cast<char>(c);
        out += sep;
        if (c == b) break;
    }
}

int clamp_code(const char *s) {
    int v = crt_atoi(s);
    // Codes are held to 0 through 255, so append_run's cast to a byte loses nothing: -5 gives 0
    // and 300 gives 255.
    return v < 0 ? 0 : v > 254 ? 255 : v;
}

void append_piece(std::string &out, const std::string &piece, const std::string &sep) {
    // A '-' in second place means the ends are characters, even if they are digits: "a-e" runs
    // from a to e, and "5-9" gives the characters 5 to 9, not the codes. Without a character after
    // the dash the run goes up to 255.
    if (piece.size() >= 2 && piece[1] == '-') {
        int from = static_cast<unsigned char>(piece[0]);
        int to = piece.size() > 2 ? static_cast<unsigned char>(piece[2]) : 255;
        append_run(out, from, to, sep);
        return;
    }
    size_t dash = piece.find('-');
    // A piece with no dash adds nothing.
    if (dash == std::string::npos) return;
    // With the dash further on, the ends are decimal codes: "65-70" gives "ABCDEF".
    append_run(out, clamp_code(piece.substr(0, dash).c_str()), clamp_code(piece.c_str() + dash + 1), sep);
}

}  // namespace

int zemloCommandRandomstr(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int len = crt_atoi(argv[1]);
    // A negative length becomes 0 first, so the casts to size_t below can't turn it into a huge
    // one.
    if (len < 0) len = 0;
    int mode = argc > 2 ? crt_atoi(argv[2]) : 0;
    // random_string gets a mode from -1 to 16; whatever lies outside is brought to the nearer end.
    if (mode > 16) mode = 16;
    if (mode < 0) mode = -1;
    const char *name = nullptr;
    bool nocomplain = false;
    for (int i = 2; i < argc; i++) {
        // A -var with no word after it is passed over, and of several the last one counts.
        if (strcmp(argv[i], "-var") == 0 && i + 1 < argc) name = argv[i + 1];
        if (strcmp(argv[i], "-nocomplain") == 0) nocomplain = true;
    }
    if (static_cast<size_t>(len) > ZEMLO_VALUE_MAX) return zemloReportTooLong(interp, argv[0]);
    if (!name) {
        // With no variable to fill, the text is written straight into the result and not copied.
        char *out = zemloResultBuffer(interp, static_cast<size_t>(len));
        if (!out) return zemloReportNoMemory(interp, argv[0]);
        random_string(out, len, mode);
        return 0;
    }
    // There is one byte beyond len while random_string writes; the resize below drops it, so
    // text.size() is the number of bytes to store.
    std::string text(static_cast<size_t>(len) + 1, '\0');
    random_string(&text[0], len, mode);
    text.resize(static_cast<size_t>(len));
    zemloVar *existing = zemloGetVar(interp, name, -1);
    // A variable that exists is refused unless -nocomplain is given; the test for a constant below
    // applies even then.
    if (existing && !nocomplain)
        return zemloReportError(interp, "%s: Variable '%s' exists at level %i in %s\r\n", argv[0], name, level(interp),
                                zemloProcName(interp));
    if (varcmd::refuse_const(interp, argv[0], name, existing)) return 1;
    zemloVar *v = nullptr;
    // The variable is made or emptied first and then looked up again, because it may not have
    // existed before.
    if (set_var(interp, name, "") == 0) v = zemloGetVar(interp, name, -1);
    // Through the shared byte writer, so the text reaches the target of a
    // global or upvar alias (or the array element it stands for).
    if (!v || !bytevals::store_bytes(v, text.data(), text.size())) {
        zemloReportError(interp, "%s: Failed to set '%s' at level %i in %s\r\n", argv[0], name, level(interp),
                         zemloProcName(interp));
        zemloSetResult(interp, "0", 0);
        return 1;
    }
    // With -var the result is a flag and the text goes only to the variable.
    zemloSetResult(interp, "1", 0);
    return 0;
}

int zemloCommandRange(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    std::string sep;
    int last = argc;
    // The option counts only next to last and with four or more words, which leaves at least one
    // range word before it. Both words are then kept out of the loop through last.
    if (argc >= 4 && strcmp(argv[argc - 2], "-separator") == 0) {
        sep = argv[argc - 1];
        last = argc - 2;
    }
    std::string out;
    for (int i = 1; i < last; i++) {
        char **pieces = nullptr;
        int n = split_on_str(argv[i], &pieces, " ", 0);
        // One word may hold several pieces parted by spaces, and their runs are joined in the
        // order given.
        for (int k = 0; k < n; k++) append_piece(out, pieces[k] ? pieces[k] : "", sep);
        argv_free(&pieces, n);
    }
    zemloSetResult(interp, out.c_str(), static_cast<int>(out.size()));
    return 0;
}

int zemloCommandMakestr(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int len = crt_atoi(argv[1]);
    // The shortest text is one byte, also for a length of 0 or less.
    if (len < 1) len = 1;
    char fill = ' ';
    // "--" keeps the space as the fill, so that a variable name can follow. "NUL" in any case
    // means a zero byte, and any other word gives its first byte: "abc" fills with a.
    if (argc > 2 && strcmp(argv[2], "--") != 0)
        fill = zemlo_stricmp(argv[2], "NUL") == 0 ? '\0' : argv[2][0];
    if (static_cast<size_t>(len) > ZEMLO_VALUE_MAX) return zemloReportTooLong(interp, argv[0]);
    if (argc < 4) {
        // A result is text up to its first NUL, so NUL bytes give the empty text.
        if (fill == '\0') return zemloSetResult(interp, "", 0);
        char *out = zemloResultBuffer(interp, static_cast<size_t>(len));
        if (!out) return zemloReportNoMemory(interp, argv[0]);
        memset(out, fill, static_cast<size_t>(len));
        return 0;
    }
    std::string text(static_cast<size_t>(len), fill);
    zemloVar *v = zemloGetVar(interp, argv[3], -1);
    // A new variable gets its value as ordinary text; the rule about the byte length below is for
    // one that exists already.
    if (!v) return set_var(interp, argv[3], text.c_str());
    if (v->type != ZEMLO_VT_AUTO) return 1;
    if (varcmd::refuse_const(interp, argv[0], argv[3], v)) return 1;
    // The byte length is kept, but never beyond the new block: a reader of the
    // byte length must stay inside the value.
    int32_t kept = v->length;
    // The old length must be read before this call, which sets it to the size of the new block.
    if (!store_block(v, text.data(), text.size())) return 1;
    // A variable of length 10 given 4 bytes ends with length 4; one of length 3 given 8 bytes
    // keeps 3.
    v->length = kept < len ? kept : len;
    // This comes last, when both the block and its length are final.
    zemloPropagateLinks(v);
    return 0;
}
