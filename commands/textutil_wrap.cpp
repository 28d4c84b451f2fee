// wrap: breaks a text into lines of a given width, by characters or at the
// last blank of a line, with an optional indent after each break.
#include <string.h>

#include <new>
#include <string>

#include "commands/string_util.h"
#include "commands/text_utilities.h"
#include "engine/core/errors.h"
#include "incw/crt_numbers.h"

namespace {

struct WrapSettings {
    long width = 80;
    std::string eol = "\r\n";
    long indent = 0;
    bool words = false;
    bool crlf = false;
};

// What follows every line break: the indent, and at the first break the
// width narrowed by the indent.
struct AfterBreak {
    WrapSettings &s;
    std::string &out;
    long breaks = 0;
    void operator()() {
        if (s.indent > 0) out.append(static_cast<size_t>(s.indent), ' ');
        if (++breaks == 1) {
            s.width -= s.indent;
            if (s.width < 1) s.width = 1;
        }
    }
};

bool too_big(const std::string &out) { return out.size() > strcmd::kMaxText; }

bool wrap_chars(const char *text, WrapSettings &s, std::string &out) {
    AfterBreak after_break{s, out};
    long column = 0;
    for (const char *p = text; *p; p++) {
        if (column == s.width) {
            out += s.eol;
            after_break();
            column = 0;
            if (too_big(out)) return false;
        }
        out += *p;
        column++;
    }
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The last blank or tab of a line after its first character; 0 for none.
size_t last_blank(const std::string &line) {
    for (size_t k = line.size(); k-- > 1;)
        if (is_blank(line[k])) return k;
    return 0;
}

bool wrap_words(const char *text, WrapSettings &s, std::string &out) {
    AfterBreak after_break{s, out};
    std::string line;
    long column = 0;
    for (const char *p = text; *p; p++) {
        if (column >= s.width) {
            size_t k = last_blank(line);
            if (k) {
                out.append(line, 0, k);
                size_t rest = k;
                while (rest < line.size() && is_blank(line[rest])) rest++;
                line.erase(0, rest);
            } else {
                out += line;
                line.clear();
            }
            out += s.eol;
            column = static_cast<long>(line.size());
            after_break();
            if (too_big(out) || too_big(line)) return false;
        }
        char c = *p;
        if (s.crlf && column < s.width) {
            if (c == '\r' && p[1] == '\n') {
                column = 0;  // the LF that follows makes the break
            } else if (c == '\n') {
                line += " \r\n";
                column = 0;
            } else if (c == '\r') {
                column = 0;
            } else {
                line += c;
                column++;
            }
        } else if (!s.crlf && (c == '\r' || c == '\n')) {
            line += c;
            column = 0;
        } else {
            line += c;
            column++;
        }
    }
    out += line;
    return !too_big(out);
}

}  // namespace

int zemloCommandWrap(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    WrapSettings s;
    // A word starting with "-" is an option, unless a digit follows (a negative width).
    const char *w = argc > 2 ? argv[2] : nullptr;
    if (w && (w[0] != '-' || (w[1] >= '0' && w[1] <= '9'))) {
        s.width = crt_atoi(argv[2]);
        if (s.width < 1) s.width = 1;
    }
    if (argc > 3 && argv[3][0] != '-') s.eol = argv[3];
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-wordwrap") == 0) {
            s.words = true;
        } else if (strcmp(argv[i], "-crlf") == 0) {
            s.crlf = true;
        } else if (strcmp(argv[i], "-indent") == 0 && i + 1 < argc) {
            s.indent = crt_atoi(argv[++i]);
            if (s.indent < 0) s.indent = 0;
        }
    }
    if (s.indent >= s.width)
        return zemloReportError(interp, "%s: Error: Indent >= wrap width at level %i in %s\r\n", argv[0],
                                strcmd::level(interp), strcmd::proc(interp));
    std::string out;
    try {
        bool ok = s.words ? wrap_words(argv[1], s, out) : wrap_chars(argv[1], s, out);
        if (!ok) return strcmd::too_long(interp, argv[0]);
    } catch (const std::bad_alloc &) {
        return strcmd::too_long(interp, argv[0]);
    }
    return strcmd::set_result(interp, out);
}
