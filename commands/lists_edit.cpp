// lset, lreplace, lremove and lreverse.
#include <stdint.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/lists.h"
#include "commands/lists_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/values/value.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"

using listcmd::Elements;

namespace {

// Edits lists held as text: replaces an element at a nested index, replaces a range, removes
// elements by value and reverses the order. Each command entry checks its argument count, then
// runs its work inside listcmd::guarded. That work splits the text into Elements, writes a new
// text from them and makes it the result. lset also stores the new list in its variable, and
// lremove does so with -var. Nested replacement goes through replace_indexed, which lset shares
// with zemloListReplaceIndexed, though lset first tries to change the list in place.
std::string trim_blank_tab(const char *text) {
    const char *a = text ? text : "";
    const char *b = a + strlen(a);
    while (*a == ' ' || *a == '\t') a++;
    while (b > a && (b[-1] == ' ' || b[-1] == '\t')) b--;
    return std::string(a, static_cast<size_t>(b - a));
}

// Whether a level's text has no blank or tab at its ends to be trimmed.
bool untrimmed(const char *t) {
    const size_t n = strlen(t);
    // The empty text is settled first, since t[n - 1] would otherwise read before its start.
    return !n || (t[0] != ' ' && t[0] != '\t' && t[n - 1] != ' ' && t[n - 1] != '\t');
}

// Walks down one list level per index, keeping each level's elements, then
// writes the levels back from the innermost out; a loop rather than
// recursion, so a long index vector cannot exhaust the stack. source: the
// variable whose whole value list is, or NULL; each level's split is the one
// kept for it when there is one. NULL, and the failure, when an index misses.
std::unique_ptr<zemloListBuilder> replace_indexed(const char *list, zemloVar *source, const int *indices, int count,
                                                  int pos, const char *value, int *failure) {
    // Failure codes: 0 for none, 1 when an index above the last level misses, 2 when there is no
    // index to follow, 3 when the last index misses. lset picks its message by them.
    if (failure) *failure = 0;
    if (pos < 0 || pos >= count || !indices) {
        if (failure) *failure = 2;
        return nullptr;
    }
    std::vector<std::unique_ptr<Elements>> levels;
    std::vector<const char *> texts;          // what each level was split from
    // Held by pointer so that each string stays put when the vector grows; text and texts keep
    // bare c_str() pointers into them.
    std::vector<std::unique_ptr<std::string>> trimmed;
    const char *text = list ? list : "";
    for (int p = pos;; p++) {
        levels.emplace_back(new Elements);
        Elements &e = *levels.back();
        if (!untrimmed(text)) {
            trimmed.emplace_back(new std::string(trim_blank_tab(text)));
            text = trimmed.back()->c_str();
        }
        texts.push_back(text);
        // A text trimmed at this level is a new buffer, no longer the one a kept split belongs to,
        // so it is split afresh. Otherwise the top level asks for the split kept for source, and a
        // deeper one for that of the element it came from.
        if (!trimmed.empty() && text == trimmed.back()->c_str())
            listcmd::split_lines(text, e);
        else if (levels.size() == 1)
            zemloSplitKept(source, text, ZEMLO_SPLIT_LINES, e);
        else
            zemloSplitElement(*levels[levels.size() - 2], indices[p - 1], ZEMLO_SPLIT_LINES, e);
        int at = indices[p];
        if (at < 0 || at >= e.count) {
            // With indices {1, 5} and pos 0, a miss on the 1 gives code 1 and a miss on the 5
            // gives code 3.
            if (failure) *failure = p < count - 1 ? 1 : 3;
            return nullptr;
        }
        if (p == count - 1) break;
        text = e.at(at);
    }
    // Written by the joiner's rule, each level taking the one inside it.
    std::unique_ptr<zemloListBuilder> inner;
    // For "a {b c} d" with indices {1, 0} and value X, the inner level is written first as X and
    // c, then the outer one as a, that list as a single element, and d. The test k-- > 0 ends the
    // unsigned count at level 0 without wrapping.
    for (size_t k = levels.size(); k-- > 0;) {
        std::unique_ptr<zemloListBuilder> b(new zemloListBuilder);
        const Elements &e = *levels[k];
        const int at = indices[pos + static_cast<int>(k)];
        // When at is 0 this range runs from 0 to -1, and when at is the last element the range
        // after it starts past its end; both stand for no elements.
        b->add_range(e, texts[k], 0, at - 1, true);
        // inner is null only on the first pass, the innermost level, which is where the new value
        // goes. An empty value is written as "{}" so that it still counts as an element.
        if (inner)
            b->add_list(*inner, true);
        else
            b->add((value && *value) ? value : "{}", true);
        b->add_range(e, texts[k], at + 1, e.count - 1, true);
        inner = std::move(b);
    }
    return inner;
}

}  // namespace

// The builder is destroyed on return, so its text is copied out. Null means an index missed, with
// the reason in *failure. No variable is passed, so the top level has no kept split to draw on.
char *zemloListReplaceIndexed(const char *list, const int *indices, int count, int pos, const char *value,
                              int *failure) {
    std::unique_ptr<zemloListBuilder> b = replace_indexed(list, nullptr, indices, count, pos, value, failure);
    return b ? zemlo_strndup(b->text.data(), b->text.size()) : nullptr;
}

namespace {

// The index vector of lset from its index text; 0 on success, else the
// command's code after the report.
int lset_indices(zemloInterp *interp, const char *name, const char *index_text, const char *value_text,
                 std::vector<int> &out) {
    int lvl = listcmd::level(interp);
    if (listcmd::begins_end(index_text, false)) {
        char **none = nullptr;
        int count = zemloSplitListLines(value_text, &none, 1);
        long long at = count - 1;
        if (index_text[3] == '-') {
            long back = crt_atol(index_text + 4);
            // With 5 elements, "end-1" gives 5 - 1 - 1 = 3, while "end-5" gives -1 and is
            // reported. A negative number after the dash is refused the same way.
            at = back < 0 ? -1 : static_cast<long long>(count) - back - 1;
            if (at < 0) {
                zemloReportError(interp, "%s: Invalid end argument at level %i in %s\r\n", name, lvl,
                                 zemloProcName(interp));
                return 1;
            }
        } else if (index_text[3]) {
            zemloReportError(interp, "%s: Invalid end argument at level %i in %s\r\n", name, lvl,
                             zemloProcName(interp));
            return 1;
        } else if (count == 0) {
            zemloReportError(interp, "%s: Invalid index value %li at level %i in %s\r\n", name, 0L, lvl,
                             zemloProcName(interp));
            return 1;
        }
        out.push_back(static_cast<int>(at));
        return 0;
    }
    // Without any words the vector stays empty, which replace_indexed answers with failure 2. An
    // index too large for its list is also left for it to find.
    Elements words;
    listcmd::split_lines(index_text, words);
    for (int i = 0; i < words.count; i++) {
        long v = crt_atol(words.at(i));
        if (v < 0) {
            zemloReportError(interp, "%s: Invalid index value %li at level %i in %s\r\n", name, v, lvl,
                             zemloProcName(interp));
            return 1;
        }
        out.push_back(static_cast<int>(v));
    }
    return 0;
}

// Without an index, or with an empty first one, the whole value is replaced. Otherwise the element
// is replaced in place if possible, and if not by splitting and rewriting the levels along the
// index path.
int lset(zemloInterp *interp, int argc, char **argv) {
    const char *name = argv[1];
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) {
        // A missing variable starts as an empty list and is looked up again for its pointer. This
        // comes before the indices are read, so the variable exists even if they are then refused.
        if (set_var(interp, name, "")) return 1;
        v = zemloGetVar(interp, name, -1);
        if (!v) return 1;
    }
    if (v->type != ZEMLO_VT_AUTO) {
        zemloReportError(interp, "%s: Variable '%s', object type %s not handled at level %i in %s\r\n", argv[0],
                         name, zemloTypeName(v->type), listcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    // Checked before any write, because the in-place edit and the shared value below do not go
    // through set_var.
    if (listcmd::refuse_const(interp, argv[0], name)) return 1;
    // The two whole-value forms that follow return without setting a result, so an earlier one
    // must not linger.
    zemloSetResult(interp, "", 0);
    if (argc == 3) return set_var(interp, name, argv[2]);
    if (!argv[2][0]) return set_var(interp, name, argv[3]);
    // An element of a list kept as written, at any depth, replaced where it
    // lies: each index a word of its own.
    enum { kDepth = 16 };
    // Leaves out the command, the variable and the value: "lset x 1 0 v" has argc 5, so depth is 2
    // and the index words are argv[2] and argv[3].
    const int depth = argc - 3;
    if (depth <= kDepth && !v->parent) {
        int at[kDepth];
        bool plain = true;
        for (int d = 0; d < depth && plain; d++) plain = (at[d] = listcmd::plain_index(argv[2 + d])) >= 0;
        // The interpreter's result may share this variable's text, as it does after an earlier
        // edit, so it must let go before the text changes.
        zemloResultLetGoOfVar(interp, v);
        // A refusal here is not an error; control falls through to the general path, which does
        // the edit or reports why it cannot.
        if (plain && zemloListReplaceInPlace(v, at, depth, argv[argc - 1], ZEMLO_SPLIT_LINES)) {
            zemloResultOfVar(interp, v, zemloValueLength(v), ZEMLO_SHARE_RESULT_FROM);
            return 0;
        }
    }
    // Separate index words are joined by blanks, so "1 0" as one word and 1 and 0 as two lead to
    // the same vector.
    std::string index_text = argv[2];
    for (int i = 3; i < argc - 1; i++) (index_text += ' ') += argv[i];
    const char *value = argv[argc - 1];
    const char *current = zemloVarText(v) ? zemloVarText(v) : "";
    std::vector<int> indices;
    if (lset_indices(interp, argv[0], index_text.c_str(), current, indices)) return 1;
    int kind = 0;
    // The levels' splits kept for the value are used, and the value written
    // keeps its own; the text is not split and joined again on every edit.
    zemloVar *source = v->value && !(v->value->flags & ZEMLO_VALUE_NUL_INSIDE) ? v : nullptr;
    std::unique_ptr<zemloListBuilder> updated =
        replace_indexed(current, source, indices.data(), static_cast<int>(indices.size()), 0, value, &kind);
    if (!updated) {
        static const char *const kMessages[] = {
            "%s: Element index > total list count at level %i in %s\r\n",
            "%s: Invalid index into element list at level %i in %s\r\n",
            "%s: Element index value >= list element count at level %i in %s\r\n"};
        // Codes 1 to 3 pick entries 0 to 2, and an unexpected code falls back to the middle
        // message.
        const char *format = kMessages[(kind >= 1 && kind <= 3) ? kind - 1 : 1];
        zemloReportError(interp, format, argv[0], listcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    zemloValue *b = zemloListValue(*updated);
    // Without a value object the text itself is stored, and it becomes the result only if that
    // succeeds.
    if (!b) {
        int rc = set_var(interp, name, updated->text.c_str());
        if (rc == 0) zemloSetResult(interp, updated->text.c_str(), 0);
        return rc;
    }
    int rc = 0;
    // The new value is shared with the variable directly where possible. A constant, an alias with
    // a parent, or a refused share goes through set_var instead.
    if (v->is_constant || v->parent || !zemloVarShare(v, b)) rc = set_var(interp, name, zemloValueText(b));
    if (rc == 0) zemloSetResultValue(interp, b);
    // Drops this function's own hold on the value, on success and failure alike, after the result
    // has been set from it.
    zemloValueRelease(b);
    return rc;
}

}  // namespace

int zemloCommandLSet(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] { return lset(interp, argc, argv); });
}

// With last 4, "end" gives 4, "end-1" gives 3 and "end-9" stops at 0. Other text after "end" gives
// 0, and text that does not begin with it is read as a number. For an empty list last is -1, so
// "end" gives -1, which lreplace raises to 0 for its first index.
int zemloParseEndIndex(const char *text, int last) {
    if (!listcmd::begins_end(text, true)) return crt_atol(text);
    if (!text[3]) return last;
    if (text[3] == '-' && text[4]) {
        // Worked out in 64 bits because a negative number after the dash moves the index up; the
        // result is capped at INT32_MAX.
        long long at = static_cast<long long>(last) - crt_atol(text + 4);
        if (at < 0) return 0;
        return at > INT32_MAX ? INT32_MAX : static_cast<int>(at);
    }
    return 0;
}

namespace {

// Each word that is a kept list's text brings what is kept for it.
void add_new_elements(zemloInterp *interp, zemloListBuilder &out, int argc, char **argv) {
    for (int i = 4; i < argc; i++) out.add_value(zemloWordValue(interp, argv, i), argv[i]);
}

int lreplace(zemloInterp *interp, int argc, char **argv) {
    Elements e;
    listcmd::split_words(argv[1], e, zemloWordVar(interp, argv, 1));
    int n = e.count;
    long first = !strcmp(argv[2], "-1") ? 0 : zemloParseEndIndex(argv[2], n - 1);
    if (first < 0) first = 0;
    // An end index written exactly "-1" means insert at the front and remove nothing; on a list
    // that is not empty the first index then plays no part.
    bool prepend = !strcmp(argv[3], "-1");
    long last = prepend ? -1 : zemloParseEndIndex(argv[3], n - 1);
    int lvl = listcmd::level(interp);
    zemloListBuilder out;
    // Handled before the order check, since last can be -1 here. Only a first index of 0 is
    // accepted, and the new elements become the whole list.
    if (!argv[1][0]) {
        if (first != 0) {
            zemloReportError(interp, "%s: List doesn't contain element %li at level %i in %s\r\n", argv[0], first,
                             lvl, zemloProcName(interp));
            return 1;
        }
        add_new_elements(interp, out, argc, argv);
        listcmd::set_list_result(interp, out);
        return 0;
    }
    if (!prepend && last < first) {
        zemloReportError(interp, "%s: Error, start index (%li) > end index (%li) at level %i in %s\r\n", argv[0],
                         first, last, lvl, zemloProcName(interp));
        return 1;
    }
    // The text is not empty here, yet it split into no elements.
    if (n == 0) {
        zemloReportError(interp, "%s: Failed to process arguments at level %i in %s\r\n", argv[0], lvl,
                         zemloProcName(interp));
        return 1;
    }
    // The elements kept are written by the joiner's rule, the new ones and
    // those after them by the list writer's.
    if (prepend) {
        add_new_elements(interp, out, argc, argv);
        out.add_range(e, argv[1], 0, n - 1, true);
    } else {
        // A first index past the end keeps the whole list and puts the new elements after it. With
        // 5 elements, first 1 and last 2, element 0 is kept, the new ones follow, then elements 3
        // and 4. With no new elements the range is simply deleted.
        int before = first < n ? static_cast<int>(first) : n;
        out.add_range(e, argv[1], 0, before - 1, true);
        add_new_elements(interp, out, argc, argv);
        if (last + 1 < n) out.add_range(e, argv[1], static_cast<int>(last + 1), n - 1);
    }
    listcmd::set_list_result(interp, out);
    return 0;
}

}  // namespace

int zemloCommandLReplace(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] { return lreplace(interp, argc, argv); });
}

namespace {

int lremove(zemloInterp *interp, int argc, char **argv) {
    bool nocase = false, all = false, use_var = false;
    // Flags are looked for only after the value, so argv[2] may itself read "-all" and still be
    // the value to remove. Unknown words are ignored.
    for (int i = 3; i < argc; i++) {
        if (!strcmp(argv[i], "-nocase")) nocase = true;
        else if (!strcmp(argv[i], "-all")) all = true;
        else if (!strcmp(argv[i], "-var")) use_var = true;
    }
    std::string list = argv[1];
    if (use_var) {
        zemloVar *v = zemloGetVar(interp, argv[1], -1);
        // A missing variable, or one of another type, gives an empty result and success rather
        // than an error.
        if (!v || v->type != ZEMLO_VT_AUTO) {
            zemloSetResult(interp, "", 0);
            return 0;
        }
        if (listcmd::refuse_const(interp, argv[0], argv[1])) return 1;
        list = zemloVarText(v) ? zemloVarText(v) : "";
    }
    if (list.empty()) {
        zemloSetResult(interp, "", 0);
        return 0;
    }
    Elements e;
    listcmd::split_words(list.c_str(), e);
    const char *value = argv[2];
    bool dropped = false;
    std::string out;
    for (int i = 0; i < e.count; i++) {
        const char *el = e.at(i);
        bool equal = nocase ? equal_nocase(el, value) : !strcmp(el, value);
        // Without -all only the first match goes: removing a from "a b a c" leaves "b a c", and
        // with -all "b c".
        if (equal && (all || !dropped)) {
            dropped = true;
            continue;
        }
        listcmd::put_element(out, el);
        if (i < e.count - 1) out += ' ';
    }
    if (use_var) set_var(interp, argv[1], out.c_str());
    listcmd::set_result(interp, out);
    return 0;
}

}  // namespace

int zemloCommandLRemove(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] { return lremove(interp, argc, argv); });
}

// Reverses the top level only; a nested list moves as one element with its inner order kept, so "a
// {b c} d" becomes "d {b c} a".
int zemloCommandLReverse(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] {
        Elements e;
        listcmd::split_words(argv[1], e);
        std::string out;
        for (int i = e.count - 1; i >= 0; i--) {
            // The first element written is the last of the list, so the blank goes before each one
            // but that.
            if (i < e.count - 1) out += ' ';
            listcmd::put_element(out, e.at(i));
        }
        listcmd::set_result(interp, out);
        return 0;
    });
}
