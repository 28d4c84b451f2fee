// join and split: between list text and plain text.
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/lists.h"
#include "commands/lists_util.h"
#include "engine/core/errors.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/variables.h"
#include "incw/strarray.h"

using listcmd::Elements;

namespace {

// Puts sep before an element unless it is the first. The caller passes that flag, because testing
// out for emptiness would go wrong after an empty first element. An element that is exactly {} is
// written as one blank.
void join_element(std::string &out, const char *el, const char *sep, bool first) {
    if (!first) out += sep;
    out += strcmp(el, "{}") ? el : " ";
}

}  // namespace

// Flattens one level. An element that still begins with an opening brace is split once more, and
// its parts are joined with the same separator as the outer elements. Those parts are not opened
// again, however deep their nesting goes.
int zemloCommandJoin(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] {
        const char *sep = (argc > 2 && argv[2][0]) ? argv[2] : " ";
        Elements e;
        listcmd::split_words(argv[1], e);
        std::string out;
        // One flag serves both loops, so an inner list that yields no parts adds no separator: the
        // flag falls only once something has been passed to join_element.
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
    // Null and empty differ here: without an array, null returns the text unchanged, while an
    // empty string asks for one element per character.
    const char *seps = nullptr;  // NULL: none given
    const char *array = nullptr; // array mode: the variable's name
    bool literal = false;
};

// Options may stand anywhere after the text. The first word not taken as an option becomes the
// separators and later ones are dropped: with -array out , ; the array is out, the separator is
// the comma and the semicolon is ignored. A final -array has no name to take, so it is read as the
// separators.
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
    // Room for a sign, the 19 digits of a 64-bit long and the terminator.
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

// Goes byte by byte. As a list, "a b" becomes a { } b, the blank braced because special_char picks
// it. With an array, "abc" fills indexes 0 to 2 and the result is the count, 3.
int split_characters(zemloInterp *interp, const char *text, const SplitArgs &a) {
    // Comes before the array check, so an empty text stores nothing and does not report a name
    // already in use.
    if (!*text) {
        zemloSetResult(interp, "", 0);
        return 0;
    }
    if (a.array) {
        if (zemloGetVar(interp, a.array, -1)) return array_exists_error(interp, a.array);
        long i = 0;
        for (; text[i]; i++) {
            char one[2] = {text[i], '\0'};
            // The first failed store ends the command; elements stored before it stay in the
            // array.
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

// What split_list_text needs to know of each byte: whether it separates
// fields, or is a blank or tab (which has its field braced).
enum : unsigned char { kPlainByte = 0, kSeparator = 1, kBlank = 2 };

struct ByteClasses {
    unsigned char of[256];
    explicit ByteClasses(const char *seps) {
        memset(of, kPlainByte, sizeof of);
        of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = kBlank;
        // Runs after the blanks are marked, so a blank or tab given as a separator overwrites
        // kBlank: it then cuts fields and no longer causes braces. The cast keeps bytes above 127
        // from becoming negative indexes where char is signed.
        for (const char *s = seps; *s; s++) of[static_cast<unsigned char>(*s)] = kSeparator;
    }
    unsigned char at(const char *p) const { return of[static_cast<unsigned char>(*p)]; }
};

// Walks the fields of text: field(start, length, has_blank) for each, in order.
template <class Field>
void each_field(const char *text, const ByteClasses &cls, Field field) {
    // The end of the text closes a field too, so n separators give n + 1 fields, and an empty text
    // gives one empty field. Cutting "a,,b" at commas yields a, an empty field and b.
    const char *start = text;
    bool blank = false;
    for (const char *p = text;; p++) {
        if (!*p) {
            field(start, static_cast<size_t>(p - start), blank);
            return;
        }
        const unsigned char c = cls.at(p);
        if (c == kBlank) blank = true;
        if (c != kSeparator) continue;
        field(start, static_cast<size_t>(p - start), blank);
        start = p + 1;
        blank = false;
    }
}

// The list of text's fields (as split_on_chars_keep_empty cuts them, written
// as split_fields writes them) made straight from the text: its length counted
// first, then written once, with no copy of any field on the way.
int split_list_text(zemloInterp *interp, const char *text, const char *seps) {
    const ByteClasses cls(seps);
    size_t len = 0, count = 0;
    each_field(text, cls, [&](const char *, size_t n, bool blank) {
        // Counts a blank before every field but the first, and two braces for an empty or
        // blank-holding one. For "a,,b c" cut at commas that is 1 + 3 + 6 = 10, the length of a {}
        // {b c}.
        len += (count++ ? 1 : 0) + n + (n == 0 || blank ? 2 : 0);
    });
    // No separator occurred, so the text is returned as it stands, without braces even if it holds
    // blanks.
    if (count == 1) {
        zemloSetResult(interp, text, 0);
        return 0;
    }
    // A short list is written on the stack, so that the result's block, when
    // it is big enough, takes it with no allocation at all.
    if (len > ZEMLO_VALUE_MAX) {
        zemloResultBuffer(interp, len);  // refused: the running command fails as any too long result does
        return 0;
    }
    char small[256];
    std::string big;
    if (len >= sizeof small) big.resize(len);
    char *const out = len < sizeof small ? small : &big[0];
    char *w = out;
    // Must choose blanks and braces exactly as the counting pass did, since the buffer has no room
    // beyond len in the large case. Comparing w with out is enough to spot the first field,
    // because even an empty field writes two braces.
    each_field(text, cls, [&](const char *start, size_t n, bool blank) {
        if (w > out) *w++ = ' ';
        if (n == 0 || blank) *w++ = '{';
        memcpy(w, start, n);
        w += n;
        if (n == 0 || blank) *w++ = '}';
    });
    // The length is passed because small gets no terminator. It fits an int only if
    // ZEMLO_VALUE_MAX does, which the check above relies on.
    zemloSetResult(interp, out, static_cast<int>(w - out));
    return 0;
}

int split_fields(zemloInterp *interp, const char *text, const SplitArgs &a) {
    if (!a.literal && !a.array) return split_list_text(interp, text, a.seps);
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
        // put_braced would write nothing for an empty field, and the next split of the list would
        // lose it.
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
        // Only an array name was given, so the text is stored one character at a time. This must
        // precede the next line, which reads through the pointer.
        if (!a.seps) a.seps = "";
        if (!*a.seps) return split_characters(interp, argv[1], a);
        return split_fields(interp, argv[1], a);
    });
}
