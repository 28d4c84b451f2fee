// open, close, eof, flush, gets, read, rewind, tell and file seek.
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/escapes.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/filequery.h"
#include "incw/line_input.h"
#include "incw/numsyntax.h"
#include "platform/fs.h"
#include "syscommands/options.h"
#include "syscommands/streams.h"

namespace {

// The buffer has room for the longest value: 19 digits, a minus sign and the closing NUL make 21
// bytes.
void set_long(zemloInterp *interp, long long v) {
    char num[24];
    snprintf(num, sizeof num, "%lld", v);
    zemloSetResult(interp, num, -1);
}

// A handle word that names no open stream: the exception report, code 1.
int invalid_handle(char **argv, const char *detail = nullptr) {
    zemloReportException(word_at(argv, 0), detail);
    return 1;
}

// The stream of a word that is "stdin" (any case) or a handle; *handle is 0
// for a word that names neither.
FILE *stdin_or_handle(const char *w, long *handle) {
    *handle = -1;
    // The handle stays -1 for stdin, so callers that test for 0 let it pass and use the stream
    // returned.
    if (zemlo_stricmp(w, "stdin") == 0) return stdin;
    *handle = crt_atol(w);
    return zemloStreamFromHandle(*handle);
}

// Data written through a handle did not reach its file: "0", code 1.
int write_failed(zemloInterp *interp, char **argv) {
    zemloSetResult(interp, "0", 0);
    zemloReportError(interp, "%s: Error writing file at level %i in %s\r\n", word_at(argv, 0), frame_level(interp),
                     zemloProcName(interp));
    return 1;
}

long clamp(long v, long lo, long hi) { return v < lo ? lo : (v > hi ? hi : v); }

// One line of at most `max` characters as the line reader gives it, taken in
// pieces so that a large maximum asks no more memory than the line holds.
// *at_end: the stream had nothing more to give.
std::string read_line(FILE *f, long max, int tab_width, int discard, bool *at_end) {
    // Each round asks the line reader for at most 65536 characters. A maximum of 100000 gives
    // pieces of 65536 and 34464, and the second is requested just when the first did not end the
    // line.
    const long piece = 65536;
    std::string line, buf;
    bool cut_at_nul = false;  // the text ends at its first NUL byte
    *at_end = false;
    long taken = 0;  // characters the full pieces held
    for (bool first = true;; first = false) {
        long left = max - taken;
        long n = std::min(left, piece);
        // The discard flag goes with the last permitted piece alone. On an earlier piece it could
        // throw away the part of the line that the next round is to fetch.
        bool last_piece = left <= piece;
        buf.assign(static_cast<size_t>(n) + 1, '\0');
        int code = fgetstr(f, &buf[0], static_cast<int>(n), tab_width, last_piece ? discard : 0);
        size_t got = strlen(buf.c_str());
        // The end counts as reached just when the very first piece brings nothing. A last line
        // without a line end also returns -1 but has text, and is handed over as a normal line.
        if (first && code == -1 && got == 0) {
            *at_end = true;
            return line;
        }
        if (!cut_at_nul) line.append(buf, 0, got);
        bool line_ended = code == 10 || code == -1;
        // A piece that is shorter than asked but did not end the line must hold a NUL byte. Later
        // pieces are still read, to move the stream past the line, but are no longer appended.
        if (!line_ended && got < static_cast<size_t>(n)) cut_at_nul = true;
        if (line_ended || last_piece) break;
        taken += n;
    }
    return line;
}

}  // namespace

int zemloCommandOpen(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    std::string name = word_at(argv, 1);
    if (opt_escape) {
        // The unescaping works in place, so it is given a copy and the argument stays as the
        // caller passed it. The result is assigned to name before the copy is freed.
        char *copy = zemlo_strdup(name.c_str());
        if (copy) name = zemloUnescapeCrLfTab(copy);
        free(copy);
    }
    const char *mode = argc > 2 ? word_at(argv, 2) : "rb";
    // The third argument is limited to 0 through 100 and sets the number of attempts: 0 and 1 both
    // make one, 3 makes up to three. When it is above 0, each failure is followed by a wait of one
    // second, so 100 can hold the interpreter for over a minute and a half.
    long retries = argc > 3 ? clamp(crt_atol(argv[3]), 0, 100) : 0;
    FILE *f = nullptr;
    int error = 0;
    for (long attempt = 0; !f && (attempt == 0 || attempt < retries); attempt++) {
        f = fs_fopen(name.c_str(), mode);
        // Taken at once, because the sleep and later calls may overwrite errno before the message
        // is chosen.
        error = errno;
        if (!f && retries > 0) os_sleep_ms(1000);
    }
    long handle = f ? zemloStreamAdd(f) : 0;
    if (handle > 0) {
        set_long(interp, handle);
        return 0;
    }
    // A stream that received no handle has no other owner, so it is closed here.
    if (f) fclose(f);
    zemloSetResult(interp, "0", 0);
    const char *cmd = word_at(argv, 0);
    int level = frame_level(interp);
    if (error == EACCES || error == EPERM)
        zemloReportError(interp, "%s: Access denied opening '%s' for %s access at level %i in %s\r\n", cmd,
                         name.c_str(), mode, level, zemloProcName(interp));
    else if (retries == 0)
        zemloReportError(interp, "%s: Failed to open '%s' (%s) at level %i in %s\r\n", cmd, name.c_str(), mode,
                         level, zemloProcName(interp));
    else
        zemloReportError(interp, "%s: Failed to open '%s' (%s) after %li retries at level %i in %s\r\n", cmd,
                         name.c_str(), mode, retries, level, zemloProcName(interp));
    return 1;
}

int zemloCommandClose(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    long handle = crt_atol(argv[1]);
    if (handle == 0) {
        zemloSetResult(interp, "0", 0);
        zemloReportError(interp, "%s: %s handle at level %i in %s\r\n", word_at(argv, 0), "Invalid",
                         frame_level(interp), zemloProcName(interp));
        return 1;
    }
    FILE *f = zemloStreamFromHandle(handle);
    if (!f) return invalid_handle(argv, "Invalid handle");
    // The failure flag is read before the removal, which resets the slot. The slot is emptied
    // before fclose so that the table does not keep a closed stream.
    bool lost = zemloStreamWriteFailed(handle);
    zemloStreamRemove(handle);
    // Closing writes out what is still buffered, so a full disk may show up just here. A write
    // that failed earlier gives the same error even when fclose succeeds.
    if (fclose(f) != 0 || lost) return write_failed(interp, argv);
    zemloSetResult(interp, "1", 0);
    return 0;
}

// The three standard names are matched with case. A word that converts to 0 answers "1", which
// lets a loop waiting for the end stop. For an open stream the answer turns to "1" after a read
// has run into the end; having read exactly the last byte is not enough.
int zemloCommandEof(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    const char *w = word_at(argv, 1);
    FILE *f = nullptr;
    if (strcmp(w, "stderr") == 0) f = stderr;
    else if (strcmp(w, "stdin") == 0) f = stdin;
    else if (strcmp(w, "stdout") == 0) f = stdout;
    if (!f) {
        long handle = crt_atol(w);
        if (handle == 0) {
            zemloSetResult(interp, "1", 0);
            return 0;
        }
        f = zemloStreamFromHandle(handle);
        if (!f) return invalid_handle(argv, "Invalid handle");
    }
    zemloSetResult(interp, feof(f) ? "1" : "0", 0);
    return 0;
}

// Without an argument stdout is flushed. Handle 0 stands for all output streams, and another
// number must name an open stream.
int zemloCommandFlush(zemloInterp *interp, int argc, char **argv, void *) {
    FILE *f = stdout;
    long handle = -1;  // a standard stream
    if (argc > 1) {
        const char *w = word_at(argv, 1);
        if (zemlo_stricmp(w, "stderr") == 0) {
            f = stderr;
        } else if (zemlo_stricmp(w, "stdout") != 0) {
            handle = crt_atol(w);
            f = handle == 0 ? nullptr : zemloStreamFromHandle(handle);
            if (handle != 0 && !f) return invalid_handle(argv);
        }
    }
    bool flushed = fflush(f) == 0;  // NULL: every output stream
    // Negative here means stdout or stderr, since a negative number typed as a handle was refused
    // above. These two report failure through the result and still return 0.
    if (handle < 0) {
        zemloSetResult(interp, flushed ? "1" : "0", 0);
        return 0;
    }
    // The failure is recorded so that a later close reports it too. For handle 0 the note finds no
    // slot and does nothing, while the check that follows looks through every open stream.
    if (!flushed) zemloStreamNoteWrite(handle, false);
    if (!flushed || zemloStreamWriteFailed(handle)) return write_failed(interp, argv);
    zemloSetResult(interp, "1", 0);
    return 0;
}

// The first argument may be stdin, a numeric handle or a variable name: "gets name" reads stdin
// into name, "gets 3 line" reads handle 3 into line. A second argument other than "-" names the
// variable and replaces one taken from the first. Without a variable the line itself is the
// result.
int zemloCommandGets(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc > 5) return zemloArityError(interp, argc, argv);
    FILE *f = stdin;
    long handle = -1;
    const char *var = nullptr;
    if (argc > 1 && strcmp(word_at(argv, 1), "stdin") != 0) {
        if (is_numeric_chars(word_at(argv, 1))) {
            handle = crt_atol(argv[1]);
            f = zemloStreamFromHandle(handle);
        } else {
            var = word_at(argv, 1);
        }
    }
    if (argc > 2 && strcmp(word_at(argv, 2), "-") != 0) var = word_at(argv, 2);
    long max = 4096;
    for (int i = 3; i + 1 < argc; i++)
        if (strcmp(word_at(argv, i), "-length") == 0) max = crt_atol(argv[i + 1]);
    if (max < 1) max = 1;
    if (handle == 0) {
        zemloReportError(interp, "%s: Exception. Check file handle at level %i in %s\r\n", word_at(argv, 0),
                         frame_level(interp), zemloProcName(interp));
        return 1;
    }
    if (!f) return invalid_handle(argv);
    // A constant target: refused before a line is taken from the stream.
    if (var && zemloRefuseConst(interp, word_at(argv, 0), var, zemloGetVar(interp, var, -1))) return 1;
    bool at_end = false;
    std::string line = read_line(f, max, 0, 0, &at_end);
    // At the end the result is empty, with or without a variable. With a variable an empty line
    // gives "0" instead, so a script can tell the two apart.
    if (at_end) {
        if (var) set_var(interp, var, "");
        zemloSetResult(interp, "", 0);
        return 0;
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (!var) {
        zemloSetResult(interp, line.c_str(), -1);
        return 0;
    }
    int code = set_var(interp, var, line.c_str());
    // The length is set after the variable so that it is the result left behind. It counts the
    // line without its line end: "abc\r\n" gives 3.
    set_long(interp, static_cast<long long>(line.size()));
    return code;
}

namespace {

// One less than the largest signed 32-bit number, so a length up to this limit fits a 32-bit long,
// with room for one more.
const int64_t kReadMax = 2147483646;

// Up to `length` bytes in pieces, so that a large count asks no more memory
// than the stream really holds.
std::string read_bytes(FILE *f, int64_t length) {
    std::string data;
    char piece[65536];
    while (static_cast<int64_t>(data.size()) < length) {
        size_t want = static_cast<size_t>(std::min<int64_t>(length - static_cast<int64_t>(data.size()), sizeof piece));
        size_t got = fread(piece, 1, want, f);
        data.append(piece, got);
        // A short read means the end of the stream or an error; either way the bytes gathered so
        // far are returned.
        if (got < want) break;
    }
    return data;
}

}  // namespace

// Reads one line with -line, otherwise a block of bytes. Handle 0 gives an empty result and code 1
// without a message, while an unknown handle is reported.
int zemloCommandRead(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    long handle = crt_atol(argv[1]);
    if (handle == 0) {
        zemloSetResult(interp, "", 0);
        return 1;
    }
    FILE *f = zemloStreamFromHandle(handle);
    if (!f) return invalid_handle(argv);
    bool line_mode = false, tabs = false;
    int64_t length = 0;
    for (int i = 2; i < argc; i++) {
        const char *w = word_at(argv, i);
        if (strcmp(w, "-line") == 0) line_mode = true;
        else if (strcmp(w, "-tab") == 0) tabs = true;
        else if (strcmp(w, "-bytes") == 0 && i + 1 < argc) length = crt_atoi64(argv[++i]);
    }
    // No count, or a count of 0, selects the default: 1024 characters for a line, stream_length
    // for a block. If that is 0 as well, the range check below makes it an error, not an empty
    // result.
    if (length == 0) length = line_mode ? 1024 : static_cast<int64_t>(stream_length(f));
    if (length < 1 || length > kReadMax) {
        zemloReportError(interp, line_mode ? "%s -line: Error reading file at level %i in %s\r\n"
                                           : "%s: Error reading file at level %i in %s\r\n",
                         word_at(argv, 0), frame_level(interp), zemloProcName(interp));
        zemloSetResult(interp, "", 0);
        return 1;
    }
    if (line_mode) {
        bool at_end = false;
        // Unlike gets, this passes the discard flag. The end mark is not looked at, so a stream
        // with nothing left gives an empty result and code 0.
        std::string line = read_line(f, static_cast<long>(length), tabs ? 1 : 0, 1, &at_end);
        zemloSetResult(interp, line.c_str(), -1);
        return 0;
    }
    std::string data = read_bytes(f, length);
    zemloSetResult(interp, data.c_str(), -1);  // the text up to its first NUL byte
    return 0;
}

int zemloCommandRewind(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    long handle;
    FILE *f = stdin_or_handle(word_at(argv, 1), &handle);
    if (handle == 0) return 1;
    if (!f) return invalid_handle(argv);
    rewind(f);
    // rewind returns no status, so success is judged by the position. A stream that cannot report
    // one, such as a pipe on stdin, gives "0".
    zemloSetResult(interp, ftell(f) == 0 ? "1" : "0", 0);
    return 0;
}

int zemloCommandTell(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    long handle;
    FILE *f = stdin_or_handle(word_at(argv, 1), &handle);
    if (handle == 0) return 1;
    if (!f) return invalid_handle(argv);
    long long pos = ftell(f);
    set_long(interp, pos > INT32_MAX ? -1 : pos);  // a 32-bit position, as the runtime gives it
    return 0;
}

// The arguments are handle, offset and an optional origin. Origin 0 or less counts from the start,
// 1 from the current position and larger values from the end, so offset -10 with origin 2 lands
// ten bytes before the end. A failed seek shows as the result "0", with code 0.
int zemloFileSeek(zemloInterp *interp, int argc, char **argv) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    long handle;
    FILE *f = stdin_or_handle(word_at(argv, 1), &handle);
    if (handle == 0) return 1;
    if (!f) return invalid_handle(argv, "Invalid handle");
    long origin = argc > 3 ? crt_atol(argv[3]) : 0;
    int whence = origin < 0 ? SEEK_SET : (origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END));
    zemloSetResult(interp, fseek(f, crt_atol(argv[2]), whence) == 0 ? "1" : "0", 0);
    return 0;
}
