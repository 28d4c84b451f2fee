// Position searches and cutting text at a marker.
#include "commands/string_search.h"

#include <string.h>

#include <string>

#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"

using namespace strcmd;

// Finds a text within another from a given start. The result is a position counted from 1, or 0
// when nothing is found.
int zemloCommandInstr(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool nocase = false;
    long start = 1;
    // The words after the two texts may come in any order: each one that is not -nocase is read as
    // the start, and the last of them counts.
    for (int i = 3; i < argc; i++) {
        if (strcmp(argv[i], "-nocase") == 0)
            nocase = true;
        else
            start = crt_atol(argv[i]);
    }
    if (start < 1) start = 1;
    const char *text = argv[1];
    // The position counts from start, not from the beginning of text.
    if (start > static_cast<long>(word_length(interp, argv, 1))) return set_result_long(interp, 0);
    // The test above keeps this pointer inside the text. "banana" searched for "an" from 3 looks
    // through "nana" and gives 2, not 4.
    const char *from = text + start - 1;
    return set_result_long(interp, nocase ? instr_nocase(from, argv[2]) : instr(from, argv[2]));
}

int zemloCommandStrchr(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    // Only the first byte of the word is searched for, taken as unsigned so that bytes above 127
    // don't turn negative.
    int c = static_cast<unsigned char>(argv[2][0]);
    // An empty word would mean a search for the closing NUL, so it counts as not found.
    if (c == 0) return set_result_long(interp, 0);
    bool nocase = has_word(argc, argv, 3, "-nocase");
    return set_result_long(interp, nocase ? strchr_pos_nocase(argv[1], c) : strchr_pos(argv[1], c));
}

// With -var both operands name variables; a variable that is not plain is an
// empty operand. False (reported) when one is missing.
static bool var_operand(zemloInterp *interp, const char *cmd, const char *name, std::string &out) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) {
        var_not_found(interp, cmd, name);
        return false;
    }
    out = v->type == ZEMLO_VT_AUTO ? value_of(v) : "";
    return true;
}

// Shared by strstr and strstrr, which differ in taking the first or the last match. In "banana"
// the text "an" is at 2 for the first and 4 for the second.
static int substring_command(zemloInterp *interp, int argc, char **argv, bool last) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool nocase = has_word(argc, argv, 3, "-nocase");
    std::string text = argv[1], find = argv[2];
    // One -var covers both operands. If either variable is missing, the error has been reported
    // already and the command stops without a search.
    if (has_word(argc, argv, 3, "-var")) {
        if (!var_operand(interp, argv[0], argv[1], text)) return 1;
        if (!var_operand(interp, argv[0], argv[2], find)) return 1;
    }
    int pos;
    if (last)
        pos = nocase ? rinstr_nocase(text.c_str(), find.c_str()) : rinstr(text.c_str(), find.c_str());
    else
        pos = nocase ? instr_nocase(text.c_str(), find.c_str()) : instr(text.c_str(), find.c_str());
    return set_result_long(interp, pos);
}

int zemloCommandStrstr(zemloInterp *interp, int argc, char **argv, void *) {
    return substring_command(interp, argc, argv, false);
}

int zemloCommandStrstrr(zemloInterp *interp, int argc, char **argv, void *) {
    return substring_command(interp, argc, argv, true);
}

// strto and strtor: cut at the first (or last) character of text that is in
// the marker set.
static int set_cut(zemloInterp *interp, int argc, char **argv, bool last, const char *flip) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool nocase = has_word(argc, argv, 3, "-nocase");
    // flip is the word that asks for the other side of the cut: -right for strto, -left for
    // strtor.
    bool other_side = has_word(argc, argv, 3, flip);
    std::string text = argv[1];
    if (has_word(argc, argv, 3, "-var") && !var_operand(interp, argv[0], argv[1], text)) return 1;
    const char *set = argv[2];
    // With no markers there is nothing to cut at, and the whole text comes back.
    if (!*set) return set_result(interp, text);
    const char *t = text.c_str();
    int pos = last ? (nocase ? strrpbrk_pos_nocase(t, set) : strrpbrk_pos(t, set))
                   : (nocase ? strpbrk_pos_nocase(t, set) : strpbrk_pos(t, set));
    // When no marker occurs the result is empty, whereas marker_cut returns the text unchanged.
    if (pos == 0) return set_result(interp, "");
    // strto keeps what is before the first marker, strtor what is after the last, and the marker
    // itself is dropped. "a.b.c" cut at "." gives "a" and "c"; with the other side asked for,
    // "b.c" and "a.b".
    bool after = last ? !other_side : other_side;
    return set_result(interp, after ? text.substr(static_cast<size_t>(pos)) : text.substr(0, static_cast<size_t>(pos - 1)));
}

int zemloCommandStrto(zemloInterp *interp, int argc, char **argv, void *) {
    return set_cut(interp, argc, argv, false, "-right");
}

int zemloCommandStrtor(zemloInterp *interp, int argc, char **argv, void *) {
    return set_cut(interp, argc, argv, true, "-left");
}

// stripto and striptor: keep the text from the first marker on, or up to the
// last marker. The text word names a plain variable with -var.
static int marker_cut(zemloInterp *interp, int argc, char **argv, bool last) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    bool nocase = has_word(argc, argv, 3, "-nocase");
    bool remove = has_word(argc, argv, 3, "-remove");
    // The marker comes first and the text second, the reverse of strto. The marker is one whole
    // string here, not a set of characters.
    std::string text = argv[2];
    if (has_word(argc, argv, 3, "-var")) {
        zemloVar *v = zemloGetVar(interp, argv[2], -1);
        // A variable that has no text is reported in the same way as one that does not exist.
        if (!v || !zemloVarText(v)) return var_not_found(interp, argv[0], argv[2]);
        if (v->type != ZEMLO_VT_AUTO)
            return zemloReportError(interp, "%s: Variable '%s', object type %s not handled at level %i in %s\r\n",
                                    argv[0], argv[2], zemloTypeName(v->type), level(interp), proc(interp));
        text = zemloVarText(v);
    }
    const char *marker = argv[1];
    size_t mlen = strlen(marker);
    const char *t = text.c_str();
    int pos = last ? (nocase ? rinstr_nocase(t, marker) : rinstr(t, marker))
                   : (nocase ? instr_nocase(t, marker) : instr(t, marker));
    // Without the marker the text is returned whole.
    if (pos == 0) return set_result(interp, text);
    // Turns the position counted from 1 into an offset counted from 0.
    size_t at = static_cast<size_t>(pos - 1);
    // For "a/b/c" and "/" the last marker is at offset 3: the first 3 + 1 bytes are "a/b/", and
    // -remove leaves "a/b".
    if (last) return set_result(interp, text.substr(0, remove ? at : at + mlen));
    // In the same text the first marker is at offset 1, which gives "/b/c"; -remove also skips the
    // marker's length and gives "b/c".
    return set_result(interp, text.substr(remove ? at + mlen : at));
}

int zemloCommandStripto(zemloInterp *interp, int argc, char **argv, void *) {
    return marker_cut(interp, argc, argv, false);
}

int zemloCommandStriptor(zemloInterp *interp, int argc, char **argv, void *) {
    return marker_cut(interp, argc, argv, true);
}
