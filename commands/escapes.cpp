// List text writing, escaping against substitution, backslash decoding, and
// the commands escape, unescape and subst.
#include "commands/escapes.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/errors.h"
#include "engine/subst.h"
#include "engine/textutil.h"

// Converts text between its raw form and the form scripts are written in. Joining writes words as
// a list, where an empty word becomes {} and a word with a blank or tab gets braces, so "a", ""
// and "b c" give "a {} {b c}"; a word already starting with a brace is left as it is. Escaping and
// decoding are opposites, and the commands at the end put them and zemloSubst within reach of
// scripts.
char *zemloListJoin(char **words, int count, int limit) {
    if (!words || count <= 0) return nullptr;
    // A limit of 0 or less, or one past count, means all words.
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

// Puts a backslash before each backslash, dollar, bracket and brace, so a$b becomes a\$b; NULL
// counts as empty text. The caller frees the returned text.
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

// Decodes in place and returns the same pointer. Writing never overtakes reading, since a pair of
// characters shrinks to one. A backslash before any character but r, n or t is dropped, which is
// what undoes zemloEscape.
char *zemloUnescapeCrLfTab(char *text) {
    if (!text) return nullptr;
    char *w = text;
    for (const char *r = text; *r; r++) {
        // A lone backslash at the end has nothing to escape and is kept.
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

int zemloCommandEscape(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    char *e = zemloEscape(argv[1]);
    zemloSetResult(interp, e ? e : "", 0);
    free(e);
    return 0;
}

int zemloCommandUnescape(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    // Decoding overwrites its input, hence the copy.
    char *copy = zemlo_strdup(argv[1]);
    zemloSetResult(interp, copy ? zemloUnescapeCrLfTab(copy) : "", 0);
    free(copy);
    return 0;
}

int zemloCommandSubst(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int vars = 1, cmds = 1, backslashes = 1;
    const char *text = nullptr;
    // Switches may stand before or after the text; of the other words only the first is used.
    for (int i = 1; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        if (strcmp(w, "-nobackslashes") == 0)
            backslashes = 0;
        else if (strcmp(w, "-nocommands") == 0)
            cmds = 0;
        else if (strcmp(w, "-novariables") == 0)
            vars = 0;
        else if (!text)
            text = w;
    }
    if (!text) {
        zemloSetResult(interp, "", 0);
        return 0;
    }
    char *r = zemloSubst(interp, text, vars, cmds, backslashes);
    zemloSetResult(interp, r ? r : "", 0);
    free(r);
    return 0;
}
