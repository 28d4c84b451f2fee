// list, args, llength, lcount, lindex, lrange and lassign.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/lists.h"
#include "commands/lists_util.h"
#include "engine/core/errors.h"
#include "engine/core/short_result.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/values/value.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/numsyntax.h"
#include "incw/numtext.h"

using listcmd::Elements;

int zemloCommandList(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 1) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] {
        // A short list is copied by whoever keeps it: written as it stands.
        size_t bytes = 0;
        for (int i = 1; i < argc && bytes < ZEMLO_SHARE_RESULT_FROM; i++) bytes += strlen(argv[i]) + 3;
        if (bytes < ZEMLO_SHARE_RESULT_FROM) {
            char *joined = zemloListJoin(argv + 1, argc - 1, 0);
            zemloSetResult(interp, joined ? joined : "", 0);
            heapstr_free(&joined);
            return 0;
        }
        // Each word that is a kept list's text brings what is kept for it.
        zemloListBuilder out;
        for (int i = 1; i < argc; i++) out.add_value(zemloWordValue(interp, argv, i), argv[i], true);
        listcmd::set_list_result(interp, out);
        return 0;
    });
}

int zemloCommandLLength(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    char buf[kIntTextSize];
    zemloVar *source = zemloWordVar(interp, argv, 1);
    const size_t n =
        format_i64(buf, zemloCountKept(source, argv[1], ZEMLO_SPLIT_LIST_EMPTY, nullptr,
                                       source ? nullptr : zemloWordValue(interp, argv, 1)));
    zemloSetResult(interp, buf, static_cast<int>(n));
    return 0;
}

namespace {

void cut_trailing_space(std::string &s) {
    size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n')) n--;
    s.resize(n);
}

}  // namespace

int zemloCommandLCount(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    bool use_var = false;
    for (int i = 2; i < argc; i++)
        if (!strcmp(argv[i], "-var")) use_var = true;
    std::string text;
    if (use_var) {
        zemloVar *v = zemloGetVar(interp, argv[1], -1);
        if (!v) {
            zemloReportError(interp, "%s: Value not found at level %i in %s\r\n", argv[0], listcmd::level(interp),
                             zemloProcName(interp));
            return 1;
        }
        // The stored value may lose its trailing blanks: a writer's refusal.
        if (zemloRefuseConst(interp, argv[0], argv[1], v)) return 1;
        text = zemloVarText(v) ? zemloVarText(v) : "";
        size_t before = text.size();
        cut_trailing_space(text);
        if (text.size() != before && v->type == ZEMLO_VT_AUTO) set_var(interp, argv[1], text.c_str());
    } else {
        text = argv[1];
        cut_trailing_space(text);
    }
    char **none = nullptr;
    char buf[16];
    snprintf(buf, sizeof buf, "%d", TclTokenised3(text.c_str(), &none, 1));
    zemloSetResult(interp, buf, 0);
    return 0;
}

int zemloListUnbrace(char *text, short in_place) {
    if (!text) return 0;
    char *open = strchr(text, '{');
    char *last = strrchr(text, '}');
    char *last_open = strrchr(text, '{');
    if (!open || !last || last_open > last) return 0;
    if (in_place) {
        size_t n = static_cast<size_t>(last - open - 1);
        memmove(text, open + 1, n);
        text[n] = '\0';
    }
    return 1;
}

namespace {

const int kQuoteEol = -2;

// The split the list gone down into is an element of, at: the one of two
// splits in place that holds it, the other taking the next level's split.
struct Held {
    std::optional<Elements> slot[2];
    int cur = -1;  // the slot holding it; -1 while none does
    int at = 0;
    Elements *get() { return cur < 0 ? nullptr : &*slot[cur]; }
};

// One level down from the list text (source: the variable whose whole value
// it is, or NULL; or, when held holds a split, element held.at of it): current
// becomes the element at index, its split now held, or the text unbraced when
// it holds one element or none (its remaining indices unused). Returns 1 on
// descending, 0 when the word is used up, kQuoteEol on a quoted element
// before a line end, -1 when the index is out of range. plain: the index
// as read already, or -1 for it to be read from index.
int descend(const char *text, zemloVar *source, Held &held, const char *index, int plain, std::string &current) {
    const int next = held.cur == 0 ? 1 : 0;
    Elements &e = held.slot[next].emplace();
    if (held.cur >= 0)
        zemloSplitElement(*held.slot[held.cur], held.at, ZEMLO_SPLIT_LIST_EMPTY, e);
    else
        listcmd::split_list(text, e, 1, nullptr, source);
    if (e.quote_eol) return kQuoteEol;
    if (e.count > 1) {
        const int i = plain >= 0 ? plain : crt_atol(index);
        if (i < 0 || i >= e.count) return -1;
        if (held.cur >= 0) held.slot[held.cur].reset();
        held.cur = next;
        held.at = i;
        return 1;
    }
    std::vector<char> buf(text, text + strlen(text) + 1);
    if (zemloListUnbrace(buf.data(), 1))
        current = buf.data();
    else if (text != current.c_str())
        current = text;
    held.slot[0].reset();
    held.slot[1].reset();
    held.cur = -1;
    return 0;
}

// The result becomes element i of e, with what is kept for it when a
// nested list is kept there; a short one is set in line, unless it is a list
// of several elements (a record taken out of a list is read again as one).
int set_element_result(zemloInterp *interp, const Elements &e, int i) {
    const char *t = e.at(i);
    const size_t n = strnlen(t, ZEMLO_SHARE_RESULT_FROM);
    if (!zemloElementKept(e, i) || (n < ZEMLO_SHARE_RESULT_FROM && !zemloElementKeptRecord(e, i))) {
        const int known = n < ZEMLO_SHARE_RESULT_FROM ? static_cast<int>(n) : 0;  // 0: measured there
        if (!zemloSetShortResult(interp, t, known)) zemloSetResult(interp, t, known);
        return 0;
    }
    zemloValue *v = zemloElementValue(e, i);
    if (!v) {
        zemloSetResult(interp, t, 0);
        return 0;
    }
    zemloSetResultValue(interp, v);
    zemloValueRelease(v);
    return 0;
}

int quote_eol_error(zemloInterp *interp, const char *name) {
    zemloReportError(interp, "%s: List element in quotes followed by \"\\r\\n\" instead of space\r\n", name);
    zemloSetResult(interp, "0", 0);
    return 1;
}

int lindex_end(zemloInterp *interp, char **argv) {
    Elements e;
    int qe = 0;
    listcmd::split_list(argv[1], e, 1, &qe, zemloWordVar(interp, argv, 1));
    if (qe) return quote_eol_error(interp, argv[0]);
    zemloSetResult(interp, "", 0);
    if (e.count == 0) return 1;
    int i = e.count - 1;
    if (argv[2][3] == '-') {
        long long back = crt_atol(argv[2] + 4);
        long long at = static_cast<long long>(e.count) - 1 - back;
        if (at < 0 || at >= e.count) return 0;
        i = static_cast<int>(at);
    }
    zemloSetResult(interp, e.at(i), 0);
    return 0;
}

// An index word of letters, digits and signs alone splits into itself.
bool single_index(const char *w) {
    if (!*w) return false;
    for (; *w; w++)
        if (!isalnum(static_cast<unsigned char>(*w)) && *w != '-' && *w != '+') return false;
    return true;
}

// `lindex LIST I` with a plain index into a list of two or more elements:
// the element, as the general path finds it, without its copies.
bool lindex_plain(zemloInterp *interp, char **argv) {
    const int i = listcmd::plain_index(argv[2]);
    if (i < 0) return false;
    zemloVar *source = zemloWordVar(interp, argv, 1);
    zemloValue *block = source ? nullptr : zemloWordValue(interp, argv, 1);
    zemloKeptView kept;
    if (zemloKeptPeek(source, argv[1], ZEMLO_SPLIT_LIST_EMPTY, kept, block)) {
        if (kept.quote_eol || kept.count <= 1) return false;
        // A kept element has no length with it: a short one is measured
        // here and set in line.
        const char *t = kept.at(i);
        const int n = static_cast<int>(strnlen(t, 17));
        if (n <= 16 && !zemloViewElementKept(kept, i)) {
            if (!zemloSetShortResult(interp, t, n)) zemloSetResult(interp, t, 0);
            return true;
        }
        // A longer one, or one whose split is kept, may be a nested list
        // read again as one: it keeps its split.
        Elements e;
        listcmd::split_list(argv[1], e, 1, nullptr, source, block);
        set_element_result(interp, e, i);
        return true;
    }
    zemloTextRun run;
    const int plain = zemloPlainElement(argv[1], i, run);
    if (plain >= 0) {
        if (plain <= 1) return false;
        zemloSetResult(interp, run.len ? run.at : "", static_cast<int>(run.len));
        return true;
    }
    Elements e;
    listcmd::split_list(argv[1], e, 1, nullptr, nullptr);  // this sight is counted
    if (e.quote_eol || e.count <= 1) return false;
    zemloSetResult(interp, e.at(i), 0);
    return true;
}

int lindex(zemloInterp *interp, int argc, char **argv) {
    if (argc == 2) {
        zemloSetResult(interp, argv[1], 0);
        return 0;
    }
    if (argc == 3 && lindex_plain(interp, argv)) return 0;
    if (listcmd::begins_end(argv[2], true)) return lindex_end(interp, argv);
    // The list the indices go down into: the word itself until the first step.
    const char *list = argv[1];
    zemloVar *source = zemloWordVar(interp, argv, 1);
    // Plain indices into a kept list whose elements' splits are kept there
    // down to the last list: a short element is read where it lies, as the
    // walk below finds it.
    int path[8];
    const int want = argc - 2;
    int plain = 0;
    if (want >= 2 && want <= 8)
        while (plain < want && (path[plain] = listcmd::plain_index(argv[2 + plain])) >= 0) plain++;
    if (want >= 2 && plain == want) {
        zemloKeptView inner;
        const int down = plain - 1;
        const int reached = zemloKeptPeekPath(source, argv[1], ZEMLO_SPLIT_LIST_EMPTY, path, down, inner);
        const int last = path[down];
        if (reached == down + 1 && !inner.quote_eol && inner.count > 1 && last < inner.count) {
            const char *t = inner.at(last);
            const size_t n = strnlen(t, ZEMLO_SHARE_RESULT_FROM);
            if (n < ZEMLO_SHARE_RESULT_FROM && !zemloViewElementKept(inner, last)) {
                if (!zemloSetShortResult(interp, t, static_cast<int>(n))) zemloSetResult(interp, t, static_cast<int>(n));
                return 0;
            }
        }
        if (reached == 0) source = nullptr;  // this sight of the text is counted
    }
    std::string current;
    Held held;
    bool out_of_range = false;
    // One level down by index text (plain: as read, or -1); false once the
    // word is used up or the index out of range.
    const auto step_into = [&](const char *index, int plain, int &step) {
        step = descend(list, source, held, index, plain, current);
        if (step == kQuoteEol) return false;
        if (step >= 0) {
            list = step ? held.get()->at(held.at) : current.c_str();
            source = nullptr;
        }
        if (step < 0) out_of_range = true;
        return step > 0;
    };
    for (int w = 2; w < argc; w++) {
        int step = 0;
        // A plain decimal is one index, numeric, read once.
        const int plain = listcmd::plain_index(argv[w]);
        if (plain >= 0) {
            if (!out_of_range) step_into(argv[w], plain, step);
            if (step == kQuoteEol) return quote_eol_error(interp, argv[0]);
            continue;
        }
        Elements indices;
        const char *single = single_index(argv[w]) ? argv[w] : nullptr;
        if (!single) listcmd::split_list(argv[w], indices, 0);
        const int count = single ? 1 : indices.count;
        if (count == 0) {
            zemloSetResult(interp, argv[1], 0);
            return 0;
        }
        if (!is_numeric_chars(single ? single : indices.at(0))) {
            zemloSetResult(interp, "", 0);
            return 1;
        }
        for (int k = 0; k < count && !out_of_range; k++) {
            const bool more = step_into(single ? single : indices.at(k), -1, step);
            if (step == kQuoteEol) return quote_eol_error(interp, argv[0]);
            if (!more) break;
        }
    }
    if (!out_of_range && held.get()) return set_element_result(interp, *held.get(), held.at);
    zemloSetResult(interp, out_of_range ? "" : list, 0);
    return 0;
}

}  // namespace

int zemloCommandLIndex(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] { return lindex(interp, argc, argv); });
}

namespace {

int lrange(zemloInterp *interp, char **argv) {
    long first = crt_atol(argv[2]);
    if (!argv[1][0]) {
        zemloSetResult(interp, "{}", 0);
        return 0;
    }
    Elements e;
    listcmd::split_words(argv[1], e, zemloWordVar(interp, argv, 1));
    long n = e.count;
    long last;
    if (!listcmd::begins_end(argv[3], false)) {
        last = crt_atol(argv[3]);
    } else if (argv[3][3] == '-') {
        long back = crt_atol(argv[3] + 4);
        last = back < n ? n - 1 - back : 0;
    } else {
        last = n - 1;
    }
    if (first < 0 || last >= n) {
        zemloReportError(interp, "%s: Invalid range value in %li %li at level %i in %s\r\n", argv[0], first, last,
                         listcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    if (first > last) return 0;
    zemloListBuilder out;
    out.add_range(e, argv[1], static_cast<int>(first), static_cast<int>(last));
    listcmd::set_list_result(interp, out);
    return 0;
}

}  // namespace

int zemloCommandLRange(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] { return lrange(interp, argv); });
}

namespace {

const char *without_colons(const char *name) {
    while (*name == ':') name++;
    return name;
}

// lassign's write of names[i], found absent: made without a second lookup
// unless an earlier name, also absent, may have made it since ("a" and "::a"
// are one in the root frame): that one is written by name.
int made_or_set(zemloInterp *interp, char **names, zemloVar *const *found, int i, const char *value) {
    const char *bare = without_colons(names[i]);
    for (int j = 0; j < i; j++)
        if (!found[j] && strcmp(without_colons(names[j]), bare) == 0) return set_var(interp, names[i], value);
    return zemloSetNewVar(interp, names[i], value);
}

}  // namespace

int zemloCommandLAssign(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] {
        const int vars = argc - 2;
        // Each name is looked up once: every constant is refused before any
        // write, and the record found then is the one written, since a write
        // runs no script and changes what no other name finds. A name found
        // absent is made anew, or written by name when an earlier name of the
        // same text has made it.
        zemloVar *few[8];
        std::vector<zemloVar *> many;
        zemloVar **found = few;
        if (vars > 8) {
            many.resize(static_cast<size_t>(vars));
            found = many.data();
        }
        for (int i = 0; i < vars; i++) {
            const char *name = argv[i + 2];
            found[i] = name && *name ? zemloGetVar(interp, name, -1) : nullptr;
            if (zemloRefuseConst(interp, argv[0], name, found[i])) return 1;
        }
        Elements e;
        zemloVar *source = zemloWordVar(interp, argv, 1);
        listcmd::split_list(argv[1], e, 1, nullptr, source, source ? nullptr : zemloWordValue(interp, argv, 1));
        for (int i = 0; i < vars; i++) {
            const char *name = argv[i + 2];
            const char *value = i < e.count ? e.at(i) : "{}";
            zemloVar *v = found[i];
            if (v ? zemloWriteVar(interp, name, v, value) : made_or_set(interp, argv + 2, found, i, value)) continue;
            if (!zemloElementKept(e, i)) continue;
            // A nested list comes with what is kept for it.
            if (!v) v = zemloGetVar(interp, name, -1);
            if (!v || v->is_constant || v->type != ZEMLO_VT_AUTO || v->parent) continue;
            if (zemloValue *b = zemloElementValue(e, i)) {
                zemloVarShare(v, b);
                zemloValueRelease(b);
            }
        }
        if (e.count > vars) {
            char *rest = zemloListJoin(e.items + vars, e.count - vars, 0);
            zemloSetResult(interp, rest ? rest : "", 0);
            heapstr_free(&rest);
        }
        return 0;
    });
}
