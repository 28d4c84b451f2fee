// The list splitters: each has its own rules for quotes, braces, brackets,
// backslashes and line ends, and each list command calls a particular one.
#include "engine/vars/lists.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/debug_state.h"
#include "incw/heapstr.h"
#include "incw/strarray.h"
#include "incw/texttest.h"

namespace {

// Collects the elements of one split: stores them, or only counts them.
// Collects the elements and hands them over as one argument array when the
// split ends (an empty element is a NULL entry), so a long list costs one
// copy of each element and no growth of the array one entry at a time. Or
// writes them one after another into one block (zemloSplitInto).
struct Sink {
    char ***list;
    int count = 0;
    bool count_only;
    std::vector<char *> items;
    zemloSplitBlock *block = nullptr;

    Sink(char ***l, bool only) : list(l), count_only(only) {}
    explicit Sink(zemloSplitBlock &b) : list(nullptr), count_only(false), block(&b) {}
    // Hands the elements over and gives their count; when the array cannot be
    // made the elements are freed and the count is 0, so no caller sees a count
    // without its array.
    int finish() {
        if (block || count_only || items.empty()) return count;
        char **arr = static_cast<char **>(malloc(items.size() * sizeof(char *)));
        if (!arr) {
            heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
            for (char *item : items) free(item);
            items.clear();
            return count = 0;
        }
        memcpy(arr, items.data(), items.size() * sizeof(char *));
        items.clear();
        *list = arr;
        return count;
    }
    ~Sink() {
        for (char *item : items) free(item);
    }
    // The block's text is sized ahead and filled up to used; the splitter's
    // end cuts it to that.
    size_t used = 0;
    void add_to_block(const char *e, size_t n) {
        block->at.push_back(n == 0 ? kSplitEmpty : used);
        count++;
        if (!n) return;
        std::string &t = block->text;
        if (t.size() - used < n + 1) t.resize(t.size() * 2 > used + n + 1 ? t.size() * 2 : used + n + 1);
        char *at = &t[used];
        memcpy(at, e, n);
        at[n] = '\0';
        used += n + 1;
    }
    Sink(const Sink &) = delete;
    Sink &operator=(const Sink &) = delete;

    // A word of at least one byte, as add takes it; copied in line into a
    // block with room (zemloSplitInto's always has: each word is followed by
    // one byte of the text or its end).
    void add_word(const char *e, size_t n) {
        if (!block || block->text.size() - used < n + 1) {
            add(e, n);
            return;
        }
        block->at.push_back(used);
        count++;
        char *at = &block->text[used];
        memcpy(at, e, n);
        at[n] = '\0';
        used += n + 1;
    }
    void add(const std::string &e) { add(e.data(), e.size()); }
    void add(const char *e, size_t n) {
        if (count_only) {
            count++;
            return;
        }
        if (block) {
            add_to_block(e, n);
            return;
        }
        char *item = nullptr;
        if (n) {
            item = static_cast<char *>(malloc(n + 1));
            if (!item) {  // out of memory: the running command reports it
                heapstr_alloc_failed = HEAPSTR_NO_MEMORY;
                return;
            }
            memcpy(item, e, n);
            item[n] = '\0';
        }
        items.push_back(item);
        count++;
    }
};

int g_unseen = 0;  // zemloSplitUnseen's living

inline bool is_ws(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters that zemloSplitList treats only as element text.
struct OrdinaryTable {
    bool of[256];
    OrdinaryTable() {
        for (int c = 0; c < 256; c++) of[c] = c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '"' && c != '{' && c != '}';
    }
};
const OrdinaryTable kOrdinary;
inline bool is_ordinary(char c) { return kOrdinary.of[static_cast<unsigned char>(c)]; }

void rtrim_blank_tab(std::string &e) {
    size_t n = e.size();
    while (n > 0 && (e[n - 1] == ' ' || e[n - 1] == '\t')) n--;
    e.resize(n);
}

// Closes an element that is kept only when it holds something.
void end_nonempty(Sink &out, std::string &e) {
    rtrim_blank_tab(e);
    if (!e.empty()) out.add(e);
    e.clear();
}

bool usable(const char *text, char ***list) { return text && *text && list && !*list; }

int tokenised3(const char *text, Sink &out) {
    const size_t n = strlen(text);
    size_t i = 0;
    while (i < n && is_ws(text[i])) i++;
    std::string e;
    bool q = false;
    bool after_close = false;
    while (i < n) {
        char c = text[i];
        bool closed_just_now = after_close;
        after_close = false;
        if (c == '"' && q) {
            q = false;
            i++;
            out.add(e);
            e.clear();
            after_close = true;
            continue;
        }
        if (c == '"' && !q && !closed_just_now) {
            q = true;
            i++;
            continue;
        }
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            if (!e.empty()) out.add(e);
            e.clear();
            i += 2;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (!e.empty()) out.add(e);
            e.clear();
            i++;
            continue;
        }
        if (c == '\\') {
            e += c;
            if (i + 1 < n) e += text[i + 1];
            i += 2;
            continue;
        }
        if (q) {
            e += c;
            i++;
            continue;
        }
        if (e.empty() && !closed_just_now && c == '{') {
            size_t j = i + 1;
            int depth = 1;
            while (j < n) {
                if (text[j] == '{')
                    depth++;
                else if (text[j] == '}' && --depth == 0)
                    break;
                j++;
            }
            e.append(text + i + 1, j - i - 1);
            out.add(e);
            e.clear();
            i = j + 2;  // past the closing brace and the separator after it
            continue;
        }
        if (e.empty() && !closed_just_now && c == '[') {
            int m = match_bracket(text + i, '[', ']');
            if (m > 0) {
                e = "{";
                e.append(text + i, static_cast<size_t>(m));
                e += "}";
                if (out.block) out.block->bracketed = true;
                if (zemlo_debug && !g_unseen)
                    printf("TclTokenised3() added square bracket sect '%s'\r\n", e.c_str());
                out.add(e);
                e.clear();
                i += static_cast<size_t>(m) + 1;
                continue;
            }
            // No matching "]": the bracket is an ordinary character of a plain word.
        }
        // A plain word, up to the next separator; backslash pairs stay together.
        while (i < n && !is_ws(text[i])) {
            if (text[i] == '\\' && i + 1 < n) {
                e += text[i];
                e += text[i + 1];
                i += 2;
                continue;
            }
            e += text[i++];
        }
        if (!e.empty()) out.add(e);
        e.clear();
        if (i < n && text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') continue;
        i++;
    }
    size_t k = e.size();
    while (k > 0 && is_ws(e[k - 1])) k--;
    e.resize(k);
    if (!e.empty()) out.add(e);
    return out.count;
}

int split_list(const char *text, Sink &out, int *quote_eol, short keep_empty) {
    const bool count_only = out.count_only;
    const size_t full = strlen(text);
    size_t n = full;
    size_t i = 0;
    while (i < n && is_ws(text[i])) i++;
    while (n > i && is_ws(text[n - 1])) n--;

    const int NONE = -1;
    std::string e;
    int d = 0;
    bool q = false;
    int prev = NONE;
    bool had_quotes = false, had_group = false, fresh = true;
    auto reset = [&] {
        e.clear();
        had_quotes = had_group = false;
        fresh = true;
    };
    auto not_space = [&](int p) { return p != NONE && p != ' ' && p != '\r' && p != '\n'; };

    for (; i < n; i++) {
        char c = text[i];
        if (is_ordinary(c)) {
            // A run of characters with no meaning to the splitter joins the
            // element as it stands, whatever the quote and brace state.
            size_t j = i + 1;
            while (j < n && is_ordinary(text[j])) j++;
            // A whole element that ends at a blank or the end is taken as it
            // stands, as the blank would close it.
            if (e.empty() && !had_quotes && !had_group && !q && d == 0 && (j == n || text[j] == ' ')) {
                out.add(text + i, j - i);
                prev = ' ';
                i = j;
                continue;
            }
            e.append(text + i, j - i);
            fresh = false;
            prev = static_cast<unsigned char>(text[j - 1]);
            i = j - 1;
            continue;
        }
        if (c == '\t' && !q && d < 1) continue;
        if (c == '"' && d < 1) {
            q = !q;
            if (!q) {
                had_quotes = true;
                if (quote_eol && i + 1 < full && (text[i + 1] == '\r' || text[i + 1] == '\n'))
                    *quote_eol = 1;
            }
        }
        if (!q && c == '{') {
            d++;
            if (d == 1) had_group = true;
        } else if (!q && c == '}') {
            if (d == 1) had_group = true;
            d--;
        }
        if ((c == '\r' || c == '\n') && !q && not_space(prev)) {
            bool pair = (c == '\r' && i + 1 < n && text[i + 1] == '\n');
            if (pair) i++;
            if (d > 0) {
                e += pair ? '\n' : c;
                prev = NONE;
            } else {
                if (!e.empty() || keep_empty || count_only) out.add(e);
                reset();
                prev = ' ';
            }
            continue;
        }
        if ((c == ' ' || c == '\r' || c == '\n') && !q && d < 1 && not_space(prev)) {
            out.add(e);
            reset();
            prev = c;
            continue;
        }
        if (keep_empty && (had_quotes || had_group)) fresh = false;
        bool skip = (c == '"' && d == 0) || (c == '{' && d <= 1) || (c == '}' && d < 1) ||
                    (c == ' ' && d == 0 && !q) || ((c == '\r' || c == '\n') && !q && d <= 0);
        if (!skip) {
            e += c;
            fresh = false;
        }
        prev = static_cast<unsigned char>(c);
    }
    if (!e.empty() || (keep_empty && !fresh)) out.add(e);
    return out.count;
}

// Bytes that go on a run of ordinary ones: the ordinary bytes but the NUL,
// so that a run ends at a blank, a line end or the end without a bound.
struct RunTable {
    bool of[256];
    RunTable() {
        for (int c = 0; c < 256; c++) of[c] = c != 0 && kOrdinary.of[c];
    }
};
const RunTable kRun;

// Whether only blanks and line ends are left from p on.
bool blank_rest(const char *p) {
    while (is_ws(*p)) p++;
    return !*p;
}

// The runs of ordinary bytes of a text of them and blanks alone (after its
// outer blanks and line ends), added to runs when asked: what split_list
// gives it, as no element of such a text is empty. -1 when any other byte
// is met (runs may then hold some).
template <class Run>
int walk_plain(const char *text, Run run) {
    const char *p = text;
    while (is_ws(*p)) p++;
    int count = 0;
    while (*p) {
        if (!kRun.of[static_cast<unsigned char>(*p)]) return is_ws(*p) && blank_rest(p) ? count : -1;
        const char *const from = p;
        while (kRun.of[static_cast<unsigned char>(*++p)]) {
        }
        run(count++, from, static_cast<size_t>(p - from));
        while (*p == ' ') p++;
    }
    return count;
}

int plain_runs(const char *text, std::vector<zemloTextRun> *runs) {
    return walk_plain(text, [runs](int, const char *from, size_t n) {
        if (runs) runs->push_back({from, n});
    });
}

// The leading plain words of a list text, each ending at a blank or the
// end, added as split_list adds them (a word is whole there, whatever
// follows). Returns where split_list is to go on from, its state there being
// as at a text's start (what lies before is blanks), or NULL at the end.
const char *plain_prefix(const char *text, Sink &out) {
    const char *p = text;
    while (is_ws(*p)) p++;
    while (*p) {
        const char *const from = p;
        while (kRun.of[static_cast<unsigned char>(*p)]) p++;
        const bool last = *p && *p != ' ' && is_ws(*p) && blank_rest(p);
        if (p == from || (*p && *p != ' ' && !last)) return from;
        out.add_word(from, static_cast<size_t>(p - from));
        if (last) return nullptr;
        while (*p == ' ') p++;
    }
    return nullptr;
}

// plain_prefix into a block (zemloSplitInto's, sized for the whole text):
// the text is copied whole at once and each word is ended where it lies, by
// a NUL over the byte after it, so that no word is copied on its own. The
// block's bytes past the last word are left for split_list to fill.
const char *plain_prefix_in_block(const char *text, size_t len, Sink &out) {
    std::string &t = out.block->text;
    std::vector<size_t> &at = out.block->at;
    if (t.size() < len + 1) t.resize(len + 1);
    char *const dst = &t[0];
    memcpy(dst, text, len + 1);
    // Room for the most words the text can hold (each a byte and a blank),
    // filled through locals: a store through dst may alias any member.
    std::unique_ptr<size_t[]> room(new size_t[len / 2 + 1]);
    size_t *const starts = room.get();
    size_t count = 0, used = 0;
    const char *p = text, *rest = nullptr;
    while (is_ws(*p)) p++;
    while (*p) {
        const char *const from = p;
        while (kRun.of[static_cast<unsigned char>(*p)]) p++;
        const bool last = *p && *p != ' ' && is_ws(*p) && blank_rest(p);
        if (p == from || (*p && *p != ' ' && !last)) {
            rest = from;
            break;
        }
        starts[count++] = static_cast<size_t>(from - text);
        dst[p - text] = '\0';
        used = static_cast<size_t>(p - text) + 1;
        if (last) break;
        while (*p == ' ') p++;
    }
    at.assign(starts, starts + count);
    out.used = used;
    out.count = static_cast<int>(count);
    return rest;
}

// The element of a text of words and braced groups that begins at p: its
// text (from, n) and where the one after it begins (NULL at the end), as
// split_list reads it; false when split_list would read anything else there
// (a quote, tab or line end outside braces, a brace inside a word, a group
// not followed by one blank and a word or by the end, or a line end inside
// one).
bool simple_element(const char *p, const char *&from, size_t &n, const char *&next) {
    const char *q = p;
    if (*p == '{') {
        int depth = 1;
        for (q = p + 1; depth > 0; q++) {
            const char c = *q;
            if (!c || c == '\r' || c == '\n') return false;
            if (c == '{') depth++;
            else if (c == '}') depth--;
        }
        from = p + 1;
        n = static_cast<size_t>(q - 1 - from);
    } else {
        while (kOrdinary.of[static_cast<unsigned char>(*q)] && *q) q++;
        if (q == p) return false;
        from = p;
        n = static_cast<size_t>(q - p);
    }
    if (!*q) {
        next = nullptr;
        return true;
    }
    if (*q != ' ' || is_ws(q[1]) || !q[1]) return false;
    next = q + 1;
    return true;
}

// split_list of a text of plain words and braced groups between single
// blanks (an empty group kept only when keep_empty): read in one pass after
// checking it is one, without copying each byte on its own. False, having
// added nothing, for any other text.
bool split_simple(const char *text, Sink &out, short keep_empty) {
    const char *from = nullptr, *next = nullptr;
    size_t n = 0;
    for (const char *p = text; p; p = next)
        if (!simple_element(p, from, n, next) || (n == 0 && !keep_empty)) return false;
    for (const char *p = text; p; p = next) {
        simple_element(p, from, n, next);
        out.add(from, n);
    }
    return true;
}

// split_list, its plain words first taken as they stand, and the rest read in
// one pass when it is words and braced groups alone.
int split_list_plain_first(const char *text, Sink &out, int *quote_eol, short keep_empty) {
    const char *rest = nullptr;
    if (out.block && out.count == 0 && out.block->at.empty())
        rest = plain_prefix_in_block(text, strlen(text), out);
    else
        rest = plain_prefix(text, out);
    if (!rest || split_simple(rest, out, keep_empty)) return out.count;
    return split_list(rest, out, quote_eol, keep_empty);
}

int split_lines(const char *text, Sink &out) {
    const size_t n = strlen(text);
    size_t i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t')) i++;
    std::string e;
    int d = 0;
    while (i < n) {
        char c = text[i];
        if (d == 0 && c == '"') {
            end_nonempty(out, e);
            size_t j = i + 1;
            while (j < n && text[j] != '"') j++;
            std::string quoted(text + i + 1, j - i - 1);
            if (!quoted.empty()) out.add(quoted);
            if (j >= n) return out.count;  // an unclosed quote takes the rest
            i = j + 1;
            continue;
        }
        if (c == '{') {
            d++;
            if (d > 1)
                e += c;
            else
                end_nonempty(out, e);
            i++;
            continue;
        }
        if (c == '}') {
            if (d > 1) e += c;
            d--;
            if (d == 0) end_nonempty(out, e);
            i++;
            continue;
        }
        if (d == 0 && c == '\n') {
            end_nonempty(out, e);
            i++;
            continue;
        }
        if (d == 0 && c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            end_nonempty(out, e);
            i += 2;
            continue;
        }
        if ((c == ' ' || c == '\t') && d <= 0) {
            end_nonempty(out, e);
            i++;
            continue;
        }
        e += c;
        i++;
    }
    end_nonempty(out, e);
    return out.count;
}

}  // namespace

int TclTokenised3(const char *text, char ***list, short count_only) {
    if (!usable(text, list)) return 0;
    Sink out(list, count_only != 0);
    tokenised3(text, out);
    return out.finish();
}

int zemloSplitList(const char *text, char ***list, int *quote_eol, short count_only,
                   short keep_empty) {
    if (quote_eol) *quote_eol = 0;
    if (!usable(text, list)) return 0;
    if (count_only) {
        const int plain = plain_runs(text, nullptr);
        if (plain >= 0) return plain;
    }
    Sink out(list, count_only != 0);
    split_list_plain_first(text, out, quote_eol, keep_empty);
    return out.finish();
}

int zemloSplitListLines(const char *text, char ***list, short count_only) {
    if (!usable(text, list)) return 0;
    Sink out(list, count_only != 0);
    split_lines(text, out);
    return out.finish();
}

int zemloSplitInto(const char *text, int how, int *quote_eol, zemloSplitBlock &out) {
    out.text.clear();
    out.at.clear();
    out.bracketed = false;
    if (quote_eol) *quote_eol = 0;
    if (!text || !*text) return 0;
    // The elements' texts and their NULs seldom outgrow the text: one block
    // of that size is never copied while it grows.
    const size_t len = strlen(text);
    out.text.resize(len + 1);
    out.at.reserve(len / 8 + 1);
    Sink sink(out);
    int n = 0;
    switch (how) {
    case ZEMLO_SPLIT_WORDS:
        n = tokenised3(text, sink);
        break;
    case ZEMLO_SPLIT_LIST:
        n = split_list_plain_first(text, sink, quote_eol, 0);
        break;
    case ZEMLO_SPLIT_LIST_EMPTY:
        n = split_list_plain_first(text, sink, quote_eol, 1);
        break;
    case ZEMLO_SPLIT_LINES:
        n = split_lines(text, sink);
        break;
    default:
        break;
    }
    out.text.resize(sink.used);
    return n;
}

void zemloSplitShowBrackets(const char *text) {
    if (!zemlo_debug || g_unseen || !text || !*text) return;
    Sink counted(nullptr, true);
    tokenised3(text, counted);
}

zemloSplitUnseen::zemloSplitUnseen() { g_unseen++; }
zemloSplitUnseen::~zemloSplitUnseen() { g_unseen--; }

int zemloSplitBlocks(const char *text, char ***list) {
    if (!usable(text, list)) return 0;
    Sink out(list, false);
    const size_t n = strlen(text);
    std::string e;
    int d = 0;
    for (size_t i = 0; i < n; i++) {
        char c = text[i];
        if (e.empty() && (c == ' ' || c == '\t')) continue;
        if (c == '{') {
            d++;
            if (d <= 1)
                end_nonempty(out, e);
            else
                e += c;
            continue;
        }
        if (c == '}') {
            if (d > 1) e += c;
            d--;
            if (d == 0) end_nonempty(out, e);
            continue;
        }
        if (d == 0 && c == '\n') {
            end_nonempty(out, e);
            continue;
        }
        if (d == 0 && c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            end_nonempty(out, e);
            i++;
            continue;
        }
        e += c;
    }
    end_nonempty(out, e);
    return out.finish();
}

int zemloPlainRuns(const char *text, std::vector<zemloTextRun> &runs) {
    runs.clear();
    if (!text || !*text) return 0;
    runs.reserve(strlen(text) / 8 + 1);
    const int n = plain_runs(text, &runs);
    if (n < 0) runs.clear();
    return n;
}

int zemloPlainElement(const char *text, int index, zemloTextRun &element) {
    element = {"", 0};
    if (!text) return 0;
    return walk_plain(text, [&](int i, const char *from, size_t n) {
        if (i == index) element = {from, n};
    });
}

int zemloListCount(const char *text) {
    char **none = nullptr;
    return zemloSplitList(text, &none, nullptr, 1, 1);
}

char *zemloArgsToList(char **words, int count, int first) {
    if (!words) return nullptr;
    if (count - first == 1) {
        char *copy = nullptr;
        heapstr_append(&copy, words[first] ? words[first] : "", -1);
        return copy;
    }
    std::string out;
    bool any = false;
    for (int i = first; i < count; i++) {
        char *w = words[i];
        if (!w || !*w) continue;
        size_t len = strlen(w);
        if (w[0] == '{' && w[len - 1] == '}') {
            size_t a = 0, b = len;
            while (a < b && w[a] == '{') a++;
            while (b > a && w[b - 1] == '}') b--;
            memmove(w, w + a, b - a);
            w[b - a] = '\0';
        }
        if (any) out += ' ';
        any = true;
        if (strchr(w, ' ') || strchr(w, '\t')) {
            out += '{';
            out += w;
            out += '}';
        } else {
            out += w;
        }
    }
    if (!any) return nullptr;
    char *r = nullptr;
    heapstr_append(&r, out.c_str(), static_cast<int>(out.size()));
    return r;
}
