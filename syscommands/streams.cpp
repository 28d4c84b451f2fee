// Stream handles handed to scripts, and puts.
#include "syscommands/streams.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/eval/escapes.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/filequery.h"
#include "syscommands/options.h"

namespace {
// One slot of the handle table. A null stream marks a closed handle, whose slot stays in place so
// that the numbers of the others do not shift.
struct OpenStream {
    FILE *stream;
    bool written;  // the runtime's error flag then tells of a lost write
    bool write_failed;
};

// Open streams, by handle number; a handle is never reused within a run.
std::vector<OpenStream> &streams() {
    // Created on first use and never deleted, so the table is still there for code that runs while
    // the program shuts down.
    static auto *v = new std::vector<OpenStream>();
    return *v;
}

// Handle n lives at index n - 1, so 0 is free to mean no stream. Zero, negative, too large and
// closed handles all give null. The pointer is good until the next stream is added, as growth may
// move the table.
OpenStream *open_stream(long handle) {
    auto &v = streams();
    if (handle <= 0 || static_cast<size_t>(handle) > v.size()) return nullptr;
    OpenStream *s = &v[static_cast<size_t>(handle) - 1];
    return s->stream ? s : nullptr;
}
}  // namespace

FILE *zemloStreamFromHandle(long handle) {
    OpenStream *s = open_stream(handle);
    return s ? s->stream : nullptr;
}

// The new size is the new handle: the first stream gets 1, the next 2, even if 1 has been closed
// meanwhile. A null stream gets 0 and takes no slot.
long zemloStreamAdd(FILE *stream) {
    if (!stream) return 0;
    streams().push_back({stream, false, false});
    return static_cast<long>(streams().size());
}

// Empties the slot without closing the stream; the caller has to fetch the FILE pointer first and
// close it, as the close command does.
int zemloStreamRemove(long handle) {
    OpenStream *s = open_stream(handle);
    if (!s) return 0;
    *s = {nullptr, false, false};
    return 1;
}

// A failure sticks: a later successful write does not clear it, because the lost data is still
// missing from the file. Handles without an open stream are ignored.
void zemloStreamNoteWrite(long handle, bool ok) {
    OpenStream *s = open_stream(handle);
    if (!s) return;
    s->written = true;
    if (!ok) s->write_failed = true;
}

// The stream's error flag is also raised by failed reads, so it counts just after something was
// written through the handle.
static bool lost_write(const OpenStream &s) {
    return s.stream && (s.write_failed || (s.written && ferror(s.stream)));
}

// Handle 0 asks whether any open stream has lost a write. A closed or unknown handle answers 0.
int zemloStreamWriteFailed(long handle) {
    if (handle != 0) {
        OpenStream *s = open_stream(handle);
        return s && lost_write(*s);
    }
    for (const OpenStream &s : streams())
        if (lost_write(s)) return 1;
    return 0;
}

static int cur_level(zemloInterp *interp) {
    return interp->callframe ? interp->callframe->level : 0;
}

// Folds the letters A to Z alone, independent of the locale. The final comparison is true when
// both strings ended together, so "std" does not match "stderr".
static bool ieq(const char *a, const char *b) {
    for (; *a && *b; a++, b++) {
        char x = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// One word is the text for stdout; with two, the first names the stream and the second is the
// text. The switch -nonewline is accepted at the end or at the start and is taken out before the
// words are counted.
int zemloCommandPuts(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return 0;
    bool newline = true;
    int first = 1, last = argc - 1;
    const char *lw = argv[last] ? argv[last] : "";
    if (lw[0] == '-') {
        if (strcmp(lw, "-nonewline") == 0) {
            newline = false;
            last--;
        }
    } else if (argv[1] && strcmp(argv[1], "-nonewline") == 0) {
        newline = false;
        first++;
    }
    int words = last - first + 1;
    if (words > 3) {
        zemloReportError(interp, "%s: Too many arguments (%i) at level %i in %s\r\n", argv[0], words,
                         cur_level(interp), zemloProcName(interp));
        return 1;
    }
    if (words < 1) return 0;
    FILE *out = stdout;
    bool to_stdout = true;
    // Stays 0 for the standard streams, so the note taken after a write finds no slot and changes
    // nothing.
    int32_t h = 0;
    // A writable array stands in for a missing word, because the unescaping below edits its text
    // in place and must not be given a string literal.
    char empty[1] = "";
    char *text = argv[first] ? argv[first] : empty;
    if (words >= 2) {
        const char *s = argv[first] ? argv[first] : "";
        text = argv[first + 1] ? argv[first + 1] : empty;
        if (s[0] == 's') {
            if (ieq(s, "stderr")) {
                out = stderr;
                to_stdout = false;
            } else if (ieq(s, "stdin")) {
                out = stdin;
                to_stdout = false;
            }
        } else {
            h = crt_atol(s);
            out = zemloStreamFromHandle(h);
            to_stdout = false;
            if (h <= 0 || !out) {
                zemloReportError(interp, "%s: Invalid stream handle '%d' at level %i in %s\r\n",
                                 argv[0], h, cur_level(interp), zemloProcName(interp));
                return 1;
            }
        }
    }
    if (opt_escape) zemloUnescapeCrLfTab(text);
    if (to_stdout) {
        fputs(text, stdout);
        if (newline) fputs("\r\n", stdout);
    } else {
        if (!stream_is_valid(out)) {
            zemloReportError(interp, "%s: Exception near line %i at level %i in %s\r\n", argv[0],
                             zemlo_current_line, cur_level(interp), zemloProcName(interp));
            return 1;
        }
        // The line end is tried just when the text went out. Success means the C library accepted
        // the data; what is still buffered can fail later, which flush and close check for.
        bool written = fputs(text, out) != EOF && (!newline || fputs("\r\n", out) != EOF);
        if (out == stderr) fflush(stderr);
        // Noted before the error return, so that a later flush or close of this handle reports the
        // loss again.
        zemloStreamNoteWrite(h, written);
        if (!written) {  // a full disk, or a stream opened for reading only
            zemloReportError(interp, "%s: Exception near line %i at level %i in %s\r\n", argv[0],
                             zemlo_current_line, cur_level(interp), zemloProcName(interp));
            return 1;
        }
    }
    zemloSetResult(interp, "", 0);
    return 0;
}

// Prints its first argument, or with -var the contents of the variable it names, and leaves the
// same text as the result. Options are read from the second argument on. Unlike puts, it does not
// unescape the text.
int zemloCommandEcho(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return 0;
    bool from_var = false, hex = false, newline = true;
    for (int i = 2; i < argc; i++) {
        const char *w = word_at(argv, i);
        if (strcmp(w, "-var") == 0) from_var = true;
        else if (strcmp(w, "-hex") == 0) hex = true;
        else if (strcmp(w, "-nonewline") == 0) newline = false;
    }
    const char *text = word_at(argv, 1);
    if (from_var) {
        zemloVar *v = zemloGetVar(interp, text, -1);
        if (!v) {
            zemloReportError(interp, "%s: Syntax is puts ?stream? string ?-nonewline? at level %i in %s\r\n",
                             argv[0], cur_level(interp), zemloProcName(interp));
            return 1;
        }
        text = zemloVarText(v) ? zemloVarText(v) : "";
    }
    std::string shown;
    if (hex) {
        char pair[3];
        for (const char *p = text; *p; p++) {
            // Each byte becomes two digits, so "AB" prints as 4142. Without the cast a byte above
            // 127 could turn negative where char is signed, and its widened form would no longer
            // fit the buffer. The command's result stays the plain text.
            snprintf(pair, sizeof pair, "%2.2x", static_cast<unsigned char>(*p));
            shown += pair;
        }
    } else {
        shown = text;
    }
    if (newline) shown += "\r\n";
    fputs(shown.c_str(), stdout);
    // The text may be the variable's own; the result takes a copy.
    std::string result = text;
    zemloSetResult(interp, result.c_str(), -1);
    return 0;
}
