// join and split: between list text and plain text.
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/lists.h"
#include "commands/lists_util.h"
#include "engine/array_vars.h"
#include "engine/errors.h"
#include "engine/variables.h"
#include "incw/strarray.h"

using listcmd::Elements;

namespace {

void join_element(std::string &out, const char *el, const char *sep, bool first) {
    if (!first) out += sep;
    out += strcmp(el, "{}") ? el : " ";
}

}  // namespace

int zemloCommandJoin(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] {
        const char *sep = (argc > 2 && argv[2][0]) ? argv[2] : " ";
        Elements e;
        listcmd::split_words(argv[1], e);
        std::string out;
        bool first = true;
        for (int i = 0; i < e.count; i++) {
            const char *el = e.at(i);
            if (el[0] != '{') {
                join_element(out, el, sep, first);
                first = false;
                continue;
            }
            Elements inner;
            listcmd::split_words(el, inner);
            for (int k = 0; k < inner.count; k++) {
                join_element(out, inner.at(k), sep, first);
                first = false;
            }
        }
        listcmd::set_result(interp, out);
        return 0;
    });
}

namespace {

struct SplitArgs {
    const char *seps = nullptr;  // NULL: none given
    const char *array = nullptr; // array mode: the variable's name
    bool literal = false;
};

SplitArgs read_split_args(int argc, char **argv) {
    SplitArgs a;
    for (int i = 2; i < argc; i++) {
        if (!strcmp(argv[i], "-literal")) {
            a.literal = true;
        } else if (!strcmp(argv[i], "-array") && i + 1 < argc) {
            a.array = argv[++i];
        } else if (!a.seps) {
            a.seps = argv[i];
        }
    }
    return a;
}

int array_exists_error(zemloInterp *interp, const char *name) {
    zemloReportError(interp, "%s: Array variable '%s' exists at level %i in %s\r\n", "split", name,
                     listcmd::level(interp), zemloProcName(interp));
    return 1;
}

// Stores one element; 0 on success, else 1 after the report.
int store(zemloInterp *interp, const char *name, long index, const char *value) {
    char sub[24];
    snprintf(sub, sizeof sub, "%ld", index);
    if (zemloSetArrayElement(interp, name, sub, value, 0, 0, 0) == 0) return 0;
    zemloReportError(interp, "%s: Failed to set array %s(%s)=%s at level %i in %s\r\n", "split", name, sub, value,
                     listcmd::level(interp), zemloProcName(interp));
    return 1;
}

bool special_char(char c) {
    return c == '\b' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '$';
}

int split_characters(zemloInterp *interp, const char *text, const SplitArgs &a) {
    if (!*text) {
        zemloSetResult(interp, "", 0);
        return 0;
    }
    if (a.array) {
        if (zemloGetVar(interp, a.array, -1)) return array_exists_error(interp, a.array);
        long i = 0;
        for (; text[i]; i++) {
            char one[2] = {text[i], '\0'};
            if (store(interp, a.array, i, one)) return 1;
        }
        char count[24];
        snprintf(count, sizeof count, "%ld", i);
        zemloSetResult(interp, count, 0);
        return 0;
    }
    std::string out;
    for (const char *p = text; *p; p++) {
        if (p > text) out += ' ';
        if (special_char(*p)) {
            out += '{';
            out += *p;
            out += '}';
        } else {
            out += *p;
        }
    }
    listcmd::set_result(interp, out);
    return 0;
}

int split_fields(zemloInterp *interp, const char *text, const SplitArgs &a) {
    Elements f;
    f.count = a.literal ? split_on_str(text, &f.items, a.seps, 1) : split_on_chars_keep_empty(text, &f.items, a.seps);
    if (a.array) {
        if (zemloGetVar(interp, a.array, -1)) return array_exists_error(interp, a.array);
        if (f.count == 0) {
            store(interp, a.array, 0, text);
            return 1;
        }
        for (int i = 0; i < f.count; i++)
            if (store(interp, a.array, i, f.at(i))) return 1;
        return 0;
    }
    if (f.count == 0) return 1;
    if (f.count == 1) {
        zemloSetResult(interp, f.at(0), 0);
        return 0;
    }
    std::string out;
    for (int i = 0; i < f.count; i++) {
        if (i) out += ' ';
        if (!*f.at(i))
            out += "{}";
        else
            listcmd::put_braced(out, f.at(i));
    }
    listcmd::set_result(interp, out);
    return 0;
}

}  // namespace

int zemloCommandSplit(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] {
        SplitArgs a = read_split_args(argc, argv);
        if (!a.seps && !a.array) {
            zemloSetResult(interp, argv[1], 0);
            return 0;
        }
        if (!a.seps) a.seps = "";
        if (!*a.seps) return split_characters(interp, argv[1], a);
        return split_fields(interp, argv[1], a);
    });
}
