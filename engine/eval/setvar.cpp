// Reading and writing a variable by name in all its shapes, and the commands
// set, upvar, uplevel, unwrap and util.
#include "engine/eval/setvar.h"
#include "engine/eval/ref_depth.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/short_result.h"
#include "engine/core/textutil.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/numbers/kept_numbers.h"
#include "engine/values/value.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/lists.h"
#include "engine/vars/struct_vars.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"
#include "incw/strarray.h"
#include "incw/texttest.h"

namespace {
// Puts the current frame back however the scope is left.
struct FrameRestore {
    zemloInterp *interp;
    zemloCallFrame *saved;
    ~FrameRestore() { interp->callframe = saved; }
};
}  // namespace

static int cur_level(zemloInterp *interp) {
    return interp->callframe ? interp->callframe->level : 0;
}

static void set_result(zemloInterp *interp, const char *text) { zemloSetResult(interp, text ? text : "", 0); }

std::string zemloElementSubscript(const std::string &written) {
    size_t a = 0, b = written.size();
    while (a < b && written[a] == '"') a++;
    while (b > a && written[b - 1] == '"') b--;
    std::string sub = written.substr(a, b - a);
    for (size_t i = 0; i + 1 < sub.size(); i++)
        if (sub[i] == '\\' && sub[i + 1] == ' ') sub.erase(i, 1);
    return sub;
}

// ---- zemloSetOrGetVar --------------------------------------------------------

// The result of an element's write of value: the block shared when value is
// its text and long enough to be worth it; a short value of known length is
// set in line.
static void set_element_result(zemloInterp *interp, const char *value, zemloValue *shared) {
    const bool whole = shared && zemloValueText(shared) == value && !(shared->flags & ZEMLO_VALUE_NUL_INSIDE);
    const size_t n = whole ? shared->len : strlen(value);
    if (whole && n >= ZEMLO_SHARE_RESULT_FROM)
        zemloSetResultValue(interp, shared);
    else
        zemloSetResult(interp, value, static_cast<int>(n));
}

// The write of array_element for an element of an array that exists, the
// common case, with no copy of the name made; false, having done nothing,
// for every other case.
static bool write_existing_element(zemloInterp *interp, const char *name, const char *open, const char *close,
                                   const char *value, zemloValue *shared) {
    char base[64], sub[128];
    const size_t base_len = static_cast<size_t>(open - name), sub_len = static_cast<size_t>(close - open - 1);
    // A subscript that zemloElementSubscript would change goes the long way.
    if (base_len >= sizeof base || sub_len >= sizeof sub || memchr(open + 1, '"', sub_len) ||
        memchr(open + 1, '\\', sub_len))
        return false;
    memcpy(base, name, base_len);
    base[base_len] = '\0';
    memcpy(sub, open + 1, sub_len);
    sub[sub_len] = '\0';
    zemloVar *v = zemloGetVar(interp, base, -1);
    if (!v || v->type != ZEMLO_VT_ARRAY || v->is_constant || !v->table ||
        zemloStoreElement(v, sub, value, shared) != 0)
        return false;
    v->changed = 1;
    zemloValueChanged(v);
    set_element_result(interp, value, shared);
    return true;
}

// shared: the block whose text value is, when it is one (zemloWordValue), or NULL.
static int array_element(zemloInterp *interp, const char *name, const char *value, short report,
                         zemloValue *shared = nullptr) {
    const char *open = strchr(name, '(');
    const char *close = strchr(name, ')');
    if (value && close && close >= open + 2 && write_existing_element(interp, name, open, close, value, shared))
        return 0;
    if (!close || close < open + 2) {
        if (report)
            zemloReportError(interp, "%s: Syntax error '%s' at level %i in %s\r\n", "set", name,
                             cur_level(interp), zemloProcName(interp));
        return 1;
    }
    std::string base(name, static_cast<size_t>(open - name));
    std::string sub(open + 1, static_cast<size_t>(close - open - 1));
    zemloVar *v = zemloGetVar(interp, base.c_str(), -1);
    if (v && v->type != ZEMLO_VT_ARRAY && v->type != ZEMLO_VT_AUTO) {
        if (report)
            zemloReportError(interp, "%s: Variable '%s' can't store an array at level %i in %s\r\n",
                             "set", base.c_str(), cur_level(interp), zemloProcName(interp));
        return 1;
    }
    sub = zemloElementSubscript(sub);
    if (value) {
        int code = zemloSetArrayElementShared(interp, base.c_str(), sub.c_str(), value, 0, 0, 0, shared);
        if (code == 0)
            set_element_result(interp, value, shared);
        else
            set_result(interp, "");
        return code;
    }
    char *out = nullptr;
    if (zemloGetArrayElement(interp, base.c_str(), sub.c_str(), &out, 0)) {
        if (out) {
            set_result(interp, out);
            return 0;
        }
        set_result(interp, "");
        zemloReportError(interp, "set: Error in set '%s' at level %i in %s\r\n", name,
                         cur_level(interp), zemloProcName(interp));
        return 1;
    }
    if (report)
        zemloReportError(interp, "%s: No such array element %s(%s) at level %i in %s\r\n", "set",
                         base.c_str(), sub.c_str(), cur_level(interp), zemloProcName(interp));
    return 1;
}

static int read_plain(zemloInterp *interp, const char *name, short report) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (v) {
        if (v->type == ZEMLO_VT_AUTO && !v->is_pointer) {
            set_result(interp, v->val);
        } else if (v->type == ZEMLO_VT_FIELD) {
            char *t = zemloFieldText(v);
            set_result(interp, t);
            free(t);
        } else if (v->type == ZEMLO_VT_STRUCT) {
            set_result(interp, "<struct>");
        } else if (v->type == ZEMLO_VT_DICTIONARY) {
            char *t = zemloDictToList(interp, v);
            set_result(interp, t);
            free(t);
        } else {
            set_result(interp, "");
        }
        return 0;
    }
    const char *dot = strchr(name, '.');
    if (dot) {
        std::string sname(name, static_cast<size_t>(dot - name));
        zemloVar *s = zemloGetVar(interp, sname.c_str(), -1);
        if (s && s->type == ZEMLO_VT_STRUCT && s->members) {
            char *t = resolveStructMember(interp, sname.c_str(), name);
            if (t) {
                set_result(interp, t);
                free(t);
                return 0;
            }
        }
    }
    if (report)
        zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", "set", name,
                         cur_level(interp), zemloProcName(interp));
    set_result(interp, "");
    return 1;
}

// value becomes the text of v and of each variable it is an alias of, each
// sharing shared, the block whose text value is, when given and it may.
// Returns the text's length.
static size_t write_chain(zemloVar *v, const char *value, zemloValue *shared) {
    const size_t n = shared ? zemloValueTextLen(shared) : strlen(value);
    for (zemloVar *t = v; t; t = t->parent)
        if (!shared || !zemloVarShare(t, shared)) zemloStoreText(t, value, n);
    return n;
}

// The result of v's write of value (n bytes), v a plain variable (or alias)
// that holds it now.
static int answer_plain_write(zemloInterp *interp, zemloVar *v, const char *value, size_t n) {
    // The integer just answered, stored as it was written, is kept as read.
    int64_t whole;
    if (!v->parent && ops_whole_of_text(value, n, &whole)) zemloVarNoteWhole(v, whole);
    // A short text is copied: less work than sharing it, and its
    // variable's next write in place finds it held by none else.
    const int len = static_cast<int>(n);
    if (n >= ZEMLO_SHARE_RESULT_FROM && v->val)
        zemloResultOfVar(interp, v, n, ZEMLO_SHARE_RESULT_FROM);
    else if (!zemloSetShortResult(interp, value, len))
        zemloSetResult(interp, value, len);
    return 0;
}

// memo: the caller's own for name (zemloGetVarMemo), or NULL. shared: the
// block whose text value is, when it is one (zemloWordValue), or NULL.
static int write_plain(zemloInterp *interp, const char *name, const char *value, short report,
                       zemloVarMemo *memo = nullptr, zemloValue *shared = nullptr) {
    for (;;) {
        zemloVar *v = memo ? zemloGetVarMemo(interp, name, memo) : zemloGetVar(interp, name, -1);
        if (!v) {
            // A new variable shares the value as an existing one does, so
            // what is kept of its text (a split, a number) comes with it.
            const size_t n = shared ? zemloValueTextLen(shared) : strlen(value);
            v = zemloPushNewVar(interp, name, value, n, shared);
            if (v) return answer_plain_write(interp, v, value, n);
            zemloReportError(interp, "%s: Unexpected error at level %i in %s\r\n", "set",
                             cur_level(interp), zemloProcName(interp));
            return 1;
        }
        if (v->type == ZEMLO_VT_AUTO && v->parent && v->parent->type == ZEMLO_VT_ARRAY) {
            zemloReplaceText(v, value, strlen(value));
            v->length = static_cast<int32_t>(strlen(value));
            v->changed = 1;
            if (v->parent->table && v->subscript)
                v->parent->table->set(v->subscript, *value ? value : "{}", 1);
            zemloValueChanged(v->parent);
            set_result(interp, value);
            return 0;
        }
        if (v->type == ZEMLO_VT_AUTO && !v->is_pointer && !v->is_constant)
            return answer_plain_write(interp, v, value, write_chain(v, value, shared));
        if (v->type == ZEMLO_VT_DICTIONARY) {
            // A plain value turns the dictionary back into a plain variable.
            if (!v->parent) delete v->table;
            v->table = nullptr;
            v->type = ZEMLO_VT_AUTO;
            zemloClearText(v);
            free(v->subscript);
            v->subscript = nullptr;
            zemloAliasTargetChanged(v);
            continue;
        }
        if (report)
            zemloReportError(interp,
                             "%s: Variable '%s', object type '%s' not handled at level %i in %s\r\n",
                             "set", name, v->is_constant ? "const" : zemloTypeName(v->type),
                             cur_level(interp), zemloProcName(interp));
        set_result(interp, "");
        return 1;
    }
}

int zemloSetOrGetVar(zemloInterp *interp, const char *name, const char *value, short report) {
    if (!name) {
        zemloReportError(interp, "%s: Unexpected error at level %i in %s\r\n", "set",
                         cur_level(interp), zemloProcName(interp));
        return 1;
    }
    if (strchr(name, '(')) return array_element(interp, name, value, report);
    if (!value) return read_plain(interp, name, report);
    return write_plain(interp, name, value, report);
}

// ---- zemloResolveVarRef -----------------------------------------------------


const char *zemloResolveVarRef(zemloInterp *interp, const char *word) {
    if (!word || !*word) return nullptr;
    if (ZemloRefDepth::too_deep()) return nullptr;
    ZemloRefDepth depth;
    const char *brace = strchr(word, '{');
    if (brace) {
        int m = match_bracket(brace, '{', '}');
        std::string inner = m > 1 ? std::string(brace + 1, static_cast<size_t>(m - 2))
                                  : std::string(brace + 1);
        return zemloResolveVarRef(interp, inner.c_str());
    }
    std::string name;
    const char *use = word;
    if (word[0] == '$') {
        const char *val = zemloResolveVarRef(interp, word + 1);
        if (!val) {
            zemloSetOrGetVar(interp, nullptr, nullptr, 0);
            return nullptr;
        }
        name = val;
        use = name.c_str();
    }
    if (zemloSetOrGetVar(interp, use, nullptr, 0) != 0) return nullptr;
    return zemloResultText(interp);
}

// ---- set -------------------------------------------------------------------------

static int dict_pairs(zemloInterp *interp, const char *cmdname, const char *name, const char *value) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (v && v->type == ZEMLO_VT_DICTIONARY && !zemloDictClear(interp, name)) {
        zemloReportError(interp, "%s: Failed to clear dictionary '%s' at level %i in %s\r\n",
                         cmdname, name, cur_level(interp), zemloProcName(interp));
        return 1;
    }
    char **items = nullptr;
    int n = TclTokenised3(value, &items, 0);
    int code = 0;
    if (n % 2 != 0) {
        if (zemloVarExists(interp, value))
            zemloReportError(interp,
                             "%s: Received varname '%s', expected dict list rvalue at level %i in %s\r\n",
                             cmdname, value, cur_level(interp), zemloProcName(interp));
        else
            zemloReportError(interp,
                             "%s: Mismatched dictionary pairs in '%s' (%i found, expected 2) at level %i in %s\r\n",
                             cmdname, name, n, cur_level(interp), zemloProcName(interp));
        code = 1;
    } else {
        zemloCmd *dict = zemloGetCommand(interp, "dict");
        for (int i = 0; i + 1 < n && dict && code == 0; i += 2) {
            char w0[] = "dict", w1[] = "set";
            std::string nm = name;
            std::string k = items[i] ? items[i] : "", val = items[i + 1] ? items[i + 1] : "";
            char *words[6] = {w0, w1, &nm[0], &k[0], &val[0], nullptr};
            code = zemloCallHandler(interp, dict->handler, 5, words, dict->privdata);
        }
    }
    argv_free(&items, n);
    return code;
}

static int dict_empty(zemloInterp *interp, const char *cmdname, const char *name) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (v && v->type == ZEMLO_VT_DICTIONARY) {
        if (!zemloDictClear(interp, name)) {
            zemloReportError(interp, "%s: Failed to clear dictionary '%s' at level %i in %s\r\n",
                             cmdname, name, cur_level(interp), zemloProcName(interp));
            return 1;
        }
    } else if (!v) {
        set_var(interp, name, "<dict>");
    }
    v = zemloGetVar(interp, name, -1);
    if (!v) {
        zemloReportError(interp, "%s: Failed to create dictionary '%s' at level %i in %s\r\n",
                         cmdname, name, cur_level(interp), zemloProcName(interp));
        return 1;
    }
    if (v->type != ZEMLO_VT_DICTIONARY || !v->table) zemloMakeDictionary(v, 50);
    v->changed = 1;
    zemloValueChanged(v);
    return 0;
}

int zemloCommandSet(zemloInterp *interp, int argc, char **argv, void *) {
    return zemloSetWithMemo(interp, argc, argv, nullptr);
}

int zemloSetWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo) {
    if (argc < 2 || argc > 3) return zemloArityError(interp, argc, argv);
    const char *name = argv[1] ? argv[1] : "";
    if (name[0] == '-' && name[1] == '\0') return 0;
    if (!*name) {
        zemloReportError(interp, "%s: Variable name is empty at level %i in %s\r\n", "set",
                         cur_level(interp), zemloProcName(interp));
        return 1;
    }
    // One pass over the name finds both: most names are a few letters.
    bool escaped = false, element = false;
    for (const char *p = name; *p; p++) {
        escaped |= *p == '\\';
        element |= *p == '(';
    }
    std::string unescaped;
    if (escaped) {
        unescaped = name;
        zemloUnescapeCrLfTab(&unescaped[0]);
        unescaped.resize(strlen(unescaped.c_str()));
        name = unescaped.c_str();
        element = strchr(name, '(') != nullptr;
    }
    const char *value = argc == 3 ? (argv[2] ? argv[2] : "") : nullptr;
    if (value && interp->last_result_type == ZEMLO_RESULT_DICT) {
        interp->last_result_type = 0;
        if (strcmp(value, "") == 0 || strcmp(value, "{}") == 0)
            return dict_empty(interp, argv[0], name);
        return dict_pairs(interp, argv[0], name, value);
    }
    if (value && !element)
        return write_plain(interp, name, value, 1, name == argv[1] ? memo : nullptr, zemloWordValue(interp, argv, 2));
    if (element) return array_element(interp, name, value, 1, value ? zemloWordValue(interp, argv, 2) : nullptr);
    return zemloSetOrGetVar(interp, name, value, 1);
}

// ---- upvar -----------------------------------------------------------------------

static zemloCallFrame *find_frame_at(zemloInterp *interp, int level) {
    for (zemloCallFrame *f = interp->callframe; f; f = f->parent) {
        if (f->level == level) return f;
        if (f->level < level) return nullptr;
    }
    return nullptr;
}

static long level_word(const char *w, int current, long *shown) {
    if (w[0] == '@') {
        long n = crt_atol(w + 1);
        if (n < 0) n = 0;
        *shown = n;
        return n;
    }
    // The common level word, one digit, read without the general reader.
    long k = w[0] >= '0' && w[0] <= '9' && !w[1] ? w[0] - '0' : crt_atol(w);
    if (k < 0) k = 0;
    *shown = k;
    long t = static_cast<long>(current) - k;
    return t < 0 ? 0 : t;
}

// The newest record of f named name: found by the frame's own lookup aids,
// not a walk of its list.
static zemloVar *find_exact(zemloCallFrame *f, const char *name) { return zemloFindInFrame(f, name); }

static void push_var(zemloCallFrame *f, zemloVar *v) {
    v->next = f->variables;
    f->variables = v;
    zemloFrameVarPushed(f, v);
}

static int upvar_element(zemloInterp *interp, const char *cmd, const char *first,
                         const std::string &other, const char *myvar, zemloCallFrame *target) {
    size_t open = other.find('(');
    int m = match_bracket(other.c_str() + open, '(', ')');
    if (m <= 2) {
        zemloReportError(interp, "%s: Invalid array subscript '%s' at level %i in %s\r\n", cmd,
                         other.c_str(), cur_level(interp), zemloProcName(interp));
        return 1;
    }
    std::string sub = other.substr(open + 1, static_cast<size_t>(m - 2));
    std::string base = other.substr(0, open);
    if (!target) {
        set_result(interp, "");
        zemloReportError(interp, "%s: Error processing %s at level %i in %s\r\n", cmd, first,
                         cur_level(interp), zemloProcName(interp));
        return 1;
    }
    int code = 0;
    {
        FrameRestore restore{interp, interp->callframe};
        interp->callframe = target;
        if (!zemloResolveVarRef(interp, other.c_str()))
            code = zemloSetOrGetVar(interp, other.c_str(), "", 0);
    }
    if (code != 0) {
        zemloReportError(interp, "%s: Can't create new parent var '%s' at level %i in %s\r\n", cmd,
                         other.c_str(), cur_level(interp), zemloProcName(interp));
        return 1;
    }
    zemloVar *arr = find_exact(target, base.c_str());
    char *elem = nullptr;
    if (!arr || arr->type != ZEMLO_VT_ARRAY || !arr->table || !arr->table->get(sub.c_str(), &elem)) {
        zemloReportError(interp, "%s: Variable '%s' not found (can't be created) at level %i in %s\r\n",
                         cmd, first, cur_level(interp), zemloProcName(interp));
        return 1;
    }
    const char *aname = (myvar && *myvar && !strchr(myvar, '(')) ? myvar : base.c_str();
    zemloVar *alias = zemloNewVar(aname, elem);
    if (!alias) return 1;
    alias->length = static_cast<int32_t>(strlen(alias->val));
    alias->subscript = zemlo_strdup(sub.c_str());
    alias->level = cur_level(interp);
    alias->changed = 1;
    zemloLinkAlias(alias, arr);
    push_var(interp->callframe, alias);
    return 0;
}

static int link_to(zemloInterp *interp, zemloCallFrame *frame, const char *other, const char *alias_name,
                   int current, const zemloVar *named = nullptr);

int zemloLinkGlobal(zemloInterp *interp, const char *name) {
    // Only the shape `upvar @0 name name` takes as a plain link from inside a
    // proc: no option word, no "::", no element, no local of that name yet.
    zemloCallFrame *f = interp->callframe;
    if (!name || !*name || name[0] == '-' || !f || f->level <= 0 || strchr(name, ':') || strchr(name, '('))
        return -1;
    zemloCallFrame *root = find_frame_at(interp, 0);
    if (!root) return -1;
    const zemloVar *named = zemloWaitingNameAbsent(f, name);
    if (!named && find_exact(f, name)) return -1;
    return link_to(interp, root, name, name, f->level, named);
}

// `upvar LEVEL name local` with no option, no element and no "::": what the
// general reading below makes of it, read where the words lie.
static bool plain_upvar_words(int argc, char **argv) {
    if (argc != 4) return false;
    for (int i = 1; i < 4; i++)
        if (!argv[i] || argv[i][0] == '-') return false;
    const char *other = argv[2];
    return !(other[0] == ':' && other[1] == ':') && !strchr(other, '(');
}

static int plain_upvar(zemloInterp *interp, char **argv) {
    const int current = cur_level(interp);
    long shown = 1;
    const long target = level_word(argv[1], current, &shown);
    zemloCallFrame *frame = find_frame_at(interp, static_cast<int>(target));
    const char *other = argv[2], *myvar = argv[3];
    const zemloVar *named = zemloWaitingNameAbsent(interp->callframe, myvar);
    if (!named && find_exact(interp->callframe, myvar)) {
        zemloReportError(interp, "%s: '%s' already exists at level %i in %s\r\n", argv[0], myvar, current,
                         zemloProcName(interp));
        return 1;
    }
    if (!frame) {
        zemloReportError(interp, "%s: Variable '%s' not found at uplevel %i in %s\r\n", argv[0], other,
                         static_cast<int>(shown), zemloProcName(interp));
        return 1;
    }
    return link_to(interp, frame, other, *myvar ? myvar : other, current, *myvar ? named : nullptr);
}

int zemloCommandUpvar(zemloInterp *interp, int argc, char **argv, void *) {
    if (plain_upvar_words(argc, argv)) return plain_upvar(interp, argv);
    bool nocomplain = false;
    int positional = 0;
    for (int i = 1; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        if (strcmp(w, "-nocomplain") == 0)
            nocomplain = true;
        else if (w[0] != '-')
            positional++;
    }
    int n = positional + 1;
    if (n < 2) return zemloArityError(interp, argc, argv);
    auto word = [&](int i) -> const char * { return i < argc && argv[i] ? argv[i] : ""; };
    const char *cmd = argv[0];
    int current = cur_level(interp);
    long target = current > 0 ? current - 1 : 0;
    long shown = 1;
    bool level_form = false;
    std::string other;
    const char *myvar = nullptr;
    const char *w1 = word(1);
    if (n == 2) {
        other = w1;
    } else if (n == 3 && (w1[0] == '@' || isdigit(static_cast<unsigned char>(w1[0])))) {
        target = level_word(w1, current, &shown);
        other = word(2);
        level_form = true;
    } else if (n == 3) {
        other = w1;
        myvar = word(2);
    } else {
        target = level_word(w1, current, &shown);
        other = word(2);
        myvar = word(3);
        level_form = true;
    }
    if (!level_form && other.compare(0, 2, "::") == 0) {
        other.erase(0, 2);
        target = 0;
    }
    zemloCallFrame *frame = find_frame_at(interp, static_cast<int>(target));
    if (other.find('(') != std::string::npos)
        return upvar_element(interp, cmd, w1, other, myvar, frame);

    if (myvar && find_exact(interp->callframe, myvar)) {
        zemloReportError(interp, "%s: '%s' already exists at level %i in %s\r\n", cmd, myvar,
                         current, zemloProcName(interp));
        return 1;
    }
    if (other.compare(0, 2, "::") == 0) {
        if (target != 0) {
            zemloReportError(interp,
                             "%s: Conflict between requested level %i and global var prefix '%s' at level %i in %s\r\n",
                             cmd, static_cast<int>(target), other.c_str(), current,
                             zemloProcName(interp));
            return 1;
        }
        other.erase(0, 2);
    }
    if (!frame) {
        if (nocomplain) return 0;
        zemloReportError(interp, "%s: Variable '%s' not found at uplevel %i in %s\r\n", cmd,
                         other.c_str(), static_cast<int>(shown), zemloProcName(interp));
        return 1;
    }
    return link_to(interp, frame, other.c_str(), myvar && *myvar ? myvar : other.c_str(), current);
}

// Texts shorter than this are copied into a link's record as it is taken;
// a longer one is shared with the target where it may be (zemloCopyValue).
static const size_t kCopiedInto = 33;

// The link upvar makes from alias_name in the running frame to other in
// frame, other made there (empty) when frame holds none of that name.
// named: the running frame's next waiting record, known to be of alias_name.
static int link_to(zemloInterp *interp, zemloCallFrame *frame, const char *other, const char *alias_name,
                   int current, const zemloVar *named) {
    // The link a waiting record made last call, when it is surely the same.
    zemloVar *t = zemloLinkedBefore(interp->callframe, frame, other);
    if (!t) t = find_exact(frame, other);
    if (!t) {
        t = zemloNewVar(other, "");
        if (!t) return 1;
        t->level = frame->level;
        push_var(frame, t);
    }
    // A plain value is the target's, given below; a short text with no NUL
    // inside goes straight into the record taken, as the copy would write it.
    const bool plain = t->type == ZEMLO_VT_AUTO && !t->is_pointer;
    const size_t text_len = plain ? zemloTextLength(t) : 0;
    // zemloValueBytes(t) == text_len, told by the byte length alone for a plain value.
    const bool direct = plain && text_len < kCopiedInto && !(t->length > 0 && static_cast<size_t>(t->length) > text_len);
    const char *first = direct ? (t->val ? t->val : "") : plain ? "" : t->val;
    const size_t first_len = direct && t->val ? text_len : first && !plain ? strlen(first) : 0;
    // Pushed into the running frame, so a record its proc's last call left
    // under that name is taken again.
    zemloVar *alias = zemloTakeRecord(interp->callframe, alias_name, first, first_len, named);
    if (!alias) return 1;
    alias->type = t->type;
    alias->is_pointer = t->is_pointer;
    alias->is_constant = t->is_constant;
    alias->is_protected = t->is_protected;
    // A plain value is copied whole, so the alias's byte length counts its own
    // bytes; a struct's or pointer's length is a size elsewhere and is shared.
    alias->length = direct ? static_cast<int32_t>(text_len) : t->length;
    if (plain && !direct && !zemloCopyValue(alias, t)) {
        zemloFreeVar(alias);
        return 1;
    }
    alias->members = t->members;
    alias->table = t->table;
    alias->stack = t->stack;
    alias->level = current;
    alias->changed = 1;
    zemloLinkAlias(alias, t);
    zemloNoteLinkTarget(alias, frame, t);
    push_var(interp->callframe, alias);
    return 0;
}

// ---- uplevel ---------------------------------------------------------------------

int zemloCommandUplevel(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2 || argc > 3) return zemloArityError(interp, argc, argv);
    int current = cur_level(interp);
    long target = 0;
    const char *script = argv[argc - 1];
    if (argc == 3) {
        const char *lv = argv[1] ? argv[1] : "";
        if (lv[0] == '@')
            target = crt_atol(lv + 1);
        else
            target = static_cast<long>(current) - crt_atol(lv);
        if (target < 0) target = 0;
    }
    zemloCallFrame *frame = find_frame_at(interp, static_cast<int>(target));
    if (!frame) {
        zemloReportError(interp, "%s: Callframe %i not found at level %i in %s\r\n", argv[0],
                         static_cast<int>(target), current, zemloProcName(interp));
        return 1;
    }
    FrameRestore restore{interp, interp->callframe};
    interp->callframe = frame;
    return zemloEval(interp, script, 0);
}

// ---- unwrap and util ---------------------------------------------------------

int zemloCommandUnwrap(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *t = argv[1] ? argv[1] : "";
    while (*t == ' ' || *t == '\t') t++;
    size_t n = strlen(t);
    while (n > 0 && (t[n - 1] == ' ' || t[n - 1] == '\t')) n--;
    if (n >= 2 && t[0] == '{' && t[n - 1] == '}') {
        t++;
        n -= 2;
    }
    std::string r(t, n);
    set_result(interp, r.c_str());
    return 0;
}

int zemloCommandUtil(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloSetResult(interp, "", 0);
    for (int i = 1; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        // The loaded script of the command loop is not kept yet: its text and
        // path stay empty.
        if (strcmp(w, "-source") == 0 || strcmp(w, "-scriptname") == 0) return 0;
        if (strcmp(w, "-test") == 0) {
            printf("%s: About to run tests.tcl\r\n", argv[0]);
            fflush(stdout);
            pause_key("Press a key...");
            zemloCmd *run = zemloGetCommand(interp, "run");
            if (!run) return 0;
            char w0[] = "run", w1[] = "tests.tcl";
            char *words[3] = {w0, w1, nullptr};
            return zemloCallHandler(interp, run->handler, 2, words, run->privdata);
        }
    }
    printf("%s: Unknown test command '%s'\r\n", argv[0], argv[1] ? argv[1] : "");
    fflush(stdout);
    pause_key("Press a key...");
    return 0;
}
