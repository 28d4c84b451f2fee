// List text writing, escaping against substitution and backslash decoding.
#include "engine/eval/escapes.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/textutil.h"
#include "engine/eval/subst.h"

// Turns words into list text and converts text to and from its backslashed form. Joining writes an
// empty word as {} and braces one holding a space or tab unless it already starts with a brace; a
// limit of zero or less takes every word. Escaping builds new text, while decoding rewrites its
// argument.
char *zemloListJoin(char **words, int count, int limit) {
    if (!words || count <= 0) return nullptr;
    int n = (limit > 0 && limit < count) ? limit : count;
    std::string out;
    for (int i = 0; i < n; i++) {
        if (i) out += ' ';
        const char *w = words[i];
        if (!w || !*w)
            out += "{}";
        else if (w[0] != '{' && (strchr(w, ' ') || strchr(w, '\t')))
            ((out += '{') += w) += '}';
        else
            out += w;
    }
    return zemlo_strndup(out.data(), out.size());
}

// Null gives empty text; a$b becomes a\$b.
char *zemloEscape(const char *text) {
    std::string out;
    for (const char *p = text ? text : ""; *p; p++) {
        if (*p == '\\')
            out += "\\\\";
        else if (strchr("$[]{}", *p))
            (out += '\\') += *p;
        else
            out += *p;
    }
    return zemlo_strndup(out.data(), out.size());
}

char *zemloEscapeListChars(const char *text) { return zemloEscape(text); }

// Works in place because each pair shrinks to one character, so writing never overtakes reading.
char *zemloUnescapeCrLfTab(char *text) {
    if (!text) return nullptr;
    char *w = text;
    for (const char *r = text; *r; r++) {
        // A backslash ending the text has nothing to pair with and is kept.
        if (*r == '\\' && r[1]) {
            r++;
            *w++ = *r == 'r' ? '\r' : *r == 'n' ? '\n' : *r == 't' ? '\t' : *r;
        } else {
            *w++ = *r;
        }
    }
    *w = '\0';
    return text;
}

char *zemloSubstAdapter(zemloInterp *interp, const char *text, short do_vars, short do_commands,
                        short do_backslashes) {
    return zemloSubst(interp, text, do_vars, do_commands, do_backslashes);
}
