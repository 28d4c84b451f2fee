// Eval: reads tokens, substitutes references and bracketed commands, builds
// the words of each command and dispatches them.
#include "engine/eval/eval.h"
#include "engine/eval/eval_internal.h"
#include "engine/eval/prepared.h"

#include <assert.h>
#include <ctype.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/core/textutil.h"
#include "engine/core/value_limits.h"
#include "engine/eval/escapes.h"
#include "engine/eval/setvar.h"
#include "engine/eval/subst.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/lists.h"
#include "engine/vars/struct_vars.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/hash_table.h"
#include "incw/numsyntax.h"
#include "incw/stack.h"
#include "incw/strarray.h"
#include "platform/stack_guard.h"

int32_t zemlo_handler_depth = 0;
int32_t zemlo_expand_line = 0;

// Room kept free on the C stack below the deepest eval; a nesting that would
// pass it ends with an error.
static const size_t kStackReserve = 256 * 1024;
// Deepest nesting of scripts: far above what the proc limit needs (a few
// evaluations per proc level), low enough that pathological nesting ends soon.
static const int32_t kMaxEvalDepth = 10000;
// A script that is not a part of the text evaluated around it is a copy made
// for it (a body, a joined eval argument, a subscript), so deep nesting of
// such copies holds memory that grows with the square of the text. Past this
// many levels, copies adding up to more than this many bytes end the nesting
// as too deep.
static const size_t kMaxNestedCopyBytes = 128u << 20;

static int cur_level(zemloInterp *interp) {
    return interp->callframe ? interp->callframe->level : 0;
}

namespace evalx {

int32_t g_eval_depth = 0;

// Never freed: an evaluation may run while the program ends.
Scratch **g_scratch = nullptr;
int32_t g_scratch_count = 0;

Scratch &grow_scratch(int32_t depth) {
    static std::vector<Scratch *> *pool = new std::vector<Scratch *>();
    while (static_cast<int32_t>(pool->size()) <= depth) pool->push_back(new Scratch());
    g_scratch = pool->data();
    g_scratch_count = static_cast<int32_t>(pool->size());
    return *(*pool)[static_cast<size_t>(depth)];
}

const char *g_eval_text = nullptr;
int32_t g_eval_len = 0;
size_t g_copied_bytes = 0;

__attribute__((tls_model("initial-exec"))) thread_local uintptr_t t_stack_floor = UINTPTR_MAX;

namespace {
__attribute__((tls_model("initial-exec"))) thread_local bool t_floor_learnt = false;
}  // namespace

__attribute__((noinline)) bool learn_stack_floor(uintptr_t here) {
    if (t_floor_learnt) return false;
    const uintptr_t low = stack_low_end();
    t_stack_floor = low ? low + kStackReserve : 0;
    t_floor_learnt = true;
    return here >= t_stack_floor;
}

int64_t nesting_room() {
    if (g_eval_depth >= kMaxEvalDepth || !stack_has_reserve()) return -1;
    if (g_eval_depth < kCopyBudgetFromDepth) return INT64_MAX;
    return g_copied_bytes > kMaxNestedCopyBytes ? -1 : static_cast<int64_t>(kMaxNestedCopyBytes - g_copied_bytes);
}

static bool depth_allows(size_t copied) {
    const int64_t room = nesting_room();
    return room >= 0 && copied <= static_cast<uint64_t>(room);
}

int check_depth_fully(zemloInterp *interp, size_t copied) {
    if (depth_allows(copied)) return 0;
    // The failure is the nested evaluation's, not the handler's that asked
    // for it: a `catch` around it catches it.
    const int32_t levels = g_eval_depth;
    DepthGuard as_nested(g_eval_text, g_eval_len, 0);
    zemloReportError(interp, "eval: Nesting too deep (%i levels) at level %i in %s\r\n", levels,
                     cur_level(interp), zemloProcName(interp));
    return 1;
}

JoinMode join_mode(int prev, int type, bool &expand) {
    if (type == PT_ESC) expand = false;
    if (expand) {
        expand = false;
        return kExpand;
    }
    return (prev == PT_SEP || prev == PT_EOL) ? kNewWord : kAppend;
}

void Words::grow_index() {
    const size_t n = start.size() * 2 + 8;
    start.resize(n);
    src.resize(n);
    vals.resize(n);
    ptrs.resize(n + 1);
    index_room = n;
}

void Words::release_shared() {
    // A word's start is written again before it is read: the marks of the
    // first 64 need no clearing.
    for (uint64_t bits = shared_low; bits; bits &= bits - 1) {
        zemloValueRelease(vals[static_cast<size_t>(__builtin_ctzll(bits))]);
        shared--;
    }
    shared_low = 0;
    for (int i = 64; i < count && shared; i++) {
        const size_t k = static_cast<size_t>(i);
        if (start[k] != kSharedStart) continue;
        zemloValueRelease(vals[k]);
        start[k] = 0;
        shared--;
    }
}

void Words::own_shared() {
    // The last word is the one later text joins onto (append), so it must
    // still end the buffer after the copies: when it was not shared, it moves
    // behind them.
    const size_t last = static_cast<size_t>(count - 1);
    const bool move_last = shared && count > 0 && start[last] != kSharedStart;
    const size_t last_len = move_last ? size - 1 - start[last] : 0;
    for (int i = 0; i < count && shared; i++) {
        const size_t k = static_cast<size_t>(i);
        if (start[k] == kSharedStart) own_word(k);
    }
    if (!move_last) return;
    make_room(last_len, last_len);
    memcpy(buf + size, buf + start[last], last_len + 1);
    start[last] = size;
    ptrs[last] = buf + size;
    size += last_len + 1;
}

void Words::make_deferred(zemloInterp *interp) {
    const size_t k = static_cast<size_t>(deferred);
    deferred = -1;
    zemloVar *v = src[k].var;
    size_t len = 0;
    const char *text = zemloDictKeptText(v, &len);
    zemloValue *b = text ? zemloDictKeptBlock(v) : nullptr;
    if (b && zemloValueText(b) == text) {
        zemloValueRetain(b);
    } else {
        // No text may be kept now: one of the word's own.
        char *list = text ? nullptr : zemloDictToList(interp, v);
        if (!text) text = list ? list : "";
        b = zemloValueNew(text, list ? strlen(list) : len, false);
        free(list);
        if (!b) throw std::bad_alloc();
    }
    start[k] = kSharedStart;
    ptrs[k] = zemloValueText(b);
    vals[k] = b;
    shared++;
    if (k < 64) shared_low |= uint64_t(1) << k;
}

void Words::own_last() { own_word(static_cast<size_t>(count - 1)); }

void Words::own_word(size_t k) {
    zemloValue *b = vals[k];
    const size_t len = zemloValueTextLen(b);
    make_room(len, len);
    start[k] = size;
    ptrs[k] = buf + size;
    memcpy(buf + size, zemloValueText(b), len + 1);
    size += len + 1;
    zemloValueRelease(b);
    shared--;
    if (k < 64) shared_low &= ~(uint64_t(1) << k);
}

void Words::put_at_end(size_t k, const char *text, size_t len) {
    make_room(len, size + len - start[k]);
    if (len) memcpy(buf + size, text, len);
    size += len;
    buf[size++] = '\0';
}

void Words::make_room(size_t len, size_t word_len) {
    // A word longer than a value could hold is refused whole.
    if (word_len > ZEMLO_VALUE_MAX) throw std::length_error("word too long");
    if (size + len + 1 <= room) return;
    size_t want = room * 2 > size + len + 1 ? room * 2 : size + len + 64;
    char *grown = static_cast<char *>(realloc(buf, want));
    if (!grown) throw std::bad_alloc();
    buf = grown;
    room = want;
    for (int i = 0; i < count; i++)
        if (start[static_cast<size_t>(i)] != kSharedStart) ptrs[static_cast<size_t>(i)] = buf + start[static_cast<size_t>(i)];
}

void Words::note_other_source(zemloVar *var) {
    // Only a plain value's text is the value itself (note_source); a
    // dictionary's is its table's, told by the table's change serial.
    if (var->type != ZEMLO_VT_DICTIONARY || !var->table) return;
    const uint64_t table_serial = var->table->change_serial();
    WordSource &s = src[static_cast<size_t>(count - 1)];
    s.var = var;
    s.serial = var->text_serial;
    s.epoch = zemlo_raw_epoch;
    s.records = zemlo_var_list_serial;
    s.table_serial = table_serial;
}

void join_expanded(zemloInterp *interp, Words &words, const char *text, size_t len) {
    std::string t(text, len);
    zemloSetResult(interp, t.c_str(), 0);
    interp->last_code = 0;
    if (t.empty()) return;
    char **items = nullptr;
    int n = TclTokenised3(t.c_str(), &items, 0);
    for (int i = 0; i < n; i++) {
        const char *w = (items[i] && *items[i]) ? items[i] : "{}";
        words.add(w, strlen(w));
    }
    argv_free(&items, n);
}

int subst_only_result(zemloInterp *interp, Words &words) {
    if (words.shared) words.own_shared();  // unescaped in place
    char **argv = words.argv();
    for (int i = 1; i < words.count; i++) zemloUnescapeCrLfTab(argv[i]);
    char *joined = nullptr;
    if (words.count > 0) zemloMergeArgs(&joined, words.count, argv);
    if (joined && *joined) zemloSetResult(interp, joined, 0);
    free(joined);
    return 0;
}

// The token loop: reads the text token by token and runs each command as
// soon as its words are complete.
int eval_body(zemloInterp *interp, const char *script, int32_t len, short substOnly) {
    zemloSetEmptyResult(interp);
    // The parser covers exactly the range (a bracketed command is not NUL-terminated).
    zemloParser p{};
    p.text = script;
    p.p = script;
    p.len = len;
    p.type = PT_EOL;
    // Each nesting depth keeps its buffers from one evaluation to the next,
    // so a proc call or a bracketed command allocates nothing once warm.
    Scratch &scratch = scratch_at(g_eval_depth);
    Words &words = scratch.words;
    words.clear();
    words.interp = interp;
    std::string &text = scratch.text;
    std::string &varbuf = scratch.varbuf;
    bool expand = false;
    int final_code = 0;
    for (;;) {
        int prev = p.type;
        if (zemloGetToken(&p) != 0) {
            report_parse_error(interp, p);
            return 1;
        }
        if (p.type == PT_EXPAND && !(p.len > 0 && *p.p == '"')) {
            expand = true;
            p.type = PT_SEP;
            continue;
        }
        if (p.type == PT_EOF) return final_code;
        int type = p.type;
        if (type == PT_SEP) continue;
        if (type == PT_EOL) {
            if (substOnly) return subst_only_result(interp, words);
            words.site = nullptr;
            Step r = dispatch(interp, words, final_code, nullptr);
            words.clear();
            if (r.stop) return r.code;
            continue;
        }
        const int32_t token_len = p.end >= p.start ? static_cast<int32_t>(p.end - p.start + 1) : 0;
        const JoinMode mode = join_mode(prev, type, expand);
        if (type == PT_CMD) {
            // Bracketed text runs in place, without a copy of its own.
            if (token_len > 0 && isdigit(static_cast<unsigned char>(p.start[0]))) {
                text.assign(p.start, static_cast<size_t>(token_len));
                zemloSetResult(interp, text.c_str(), 0);
            } else {
                int code = token_len > 0 ? eval_range(interp, p.start, token_len, 0) : 0;
                if (code != 0 && code != 2 && code != 3) return code;
                interp->last_code = code;
            }
            if (mode == kNewWord) {
                add_result_word(interp, words);
            } else {
                const char *r = zemloResultText(interp);
                join_text(interp, words, mode, r, strlen(r));
            }
            continue;
        }
        if (type == PT_VAR) {
            text.assign(p.start, static_cast<size_t>(token_len));
            const char *direct = nullptr;
            size_t direct_len = 0;
            zemloVar *source = nullptr;
            zemloValue *shared = nullptr;
            if (substitute_var(interp, p, text, varbuf, &direct, &direct_len, &source, nullptr, &shared) != 0)
                return 1;
            if (shared && mode == kNewWord) {
                words.add_shared(shared, nullptr);
                continue;
            }
            if (!direct) {
                direct = varbuf.data();
                direct_len = varbuf.size();
            }
            join_text(interp, words, mode, direct, direct_len, source);
            continue;
        }
        join_text(interp, words, mode, p.start, static_cast<size_t>(token_len));
    }
}

int eval_fault(zemloInterp *interp) {
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return zemloReportNoMemory(interp, "eval");
    } catch (const std::length_error &) {
        return zemloReportTooLong(interp, "eval");
    } catch (...) {
        zemloReportException("zemloEval", nullptr);
        throw;
    }
}

namespace {

// Bytes that may stand in a word the tokeniser reads exactly as written.
struct PlainBytes {
    bool ok[256];
    PlainBytes() {
        for (int c = 0; c < 256; c++) ok[c] = c > ' ' && c < 0x7F && !strchr("$[]{}\"\\;", c);
    }
};
const PlainBytes kPlain;

// A variable's text length: its block knows it when the text is the block's.
size_t text_len(const zemloVar *v) {
    const zemloValue *b = v->value;
    return b && v->val == zemloValueText(b) ? zemloValueTextLen(b) : strlen(v->val);
}

}  // namespace

bool is_plain_reference(const char *w, size_t n) {
    if (n < 2 || w[0] != '$') return false;
    for (size_t i = 1; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(w[i]);
        if (!isalnum(c) && c != '_' && c != '.') return false;
    }
    return true;
}

bool is_plain_word(const char *w, size_t n, bool first) {
    if (n == 0 || (first && w[0] == '#')) return false;
    for (size_t i = 0; i < n; i++)
        if (!kPlain.ok[static_cast<unsigned char>(w[i])]) return false;
    return true;
}

bool eval_simple_words(zemloInterp *interp, const char *const *in, const size_t *lens, int n,
                       CommandMemo *memo, int *code) {
    if (n <= 0 || !is_plain_word(in[0], lens[0], true)) return false;
    // Every reference must resolve to a plain value before anything runs:
    // the rest (reports, struct fields, dictionaries) is eval's own business.
    zemloVar *vars[8];
    if (n > 8) return false;
    for (int i = 1; i < n; i++) {
        vars[i] = nullptr;
        if (is_plain_word(in[i], lens[i], false)) continue;
        if (!is_plain_reference(in[i], lens[i])) return false;
        std::string name(in[i] + 1, lens[i] - 1);
        zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
        if (!v || v->type == ZEMLO_VT_FIELD || v->type == ZEMLO_VT_DICTIONARY) return false;
        vars[i] = v;
    }
    *code = eval_resolved_words(interp, in, lens, vars, n, memo);
    return true;
}

int eval_resolved_words(zemloInterp *interp, const char *const *in, const size_t *lens,
                        zemloVar *const *vars, int n, CommandMemo *memo) {
    // The same account of copies as eval of the joined text would keep.
    size_t joined = static_cast<size_t>(n - 1);
    for (int i = 0; i < n; i++) joined += lens[i];
    const size_t copied = g_eval_depth == 0 ? 0 : joined;
    if (check_depth(interp, copied)) return 1;
    DepthGuard guard(nullptr, 0, copied);
    try {
        zemloSetEmptyResult(interp);
        Words &words = scratch_at(g_eval_depth).words;
        words.clear();
        words.interp = interp;
        for (int i = 0; i < n; i++) {
            if (i == 0 || !vars || !vars[i])
                words.add(in[i], lens[i]);
            else if (vars[i]->val)
                words.add_reference(vars[i]->val, text_len(vars[i]), vars[i]);
            else
                words.add("", 0);
        }
        int final_code = 0;
        words.site = nullptr;
        Step r = dispatch_plain(interp, words, final_code, memo);
        words.clear();
        return r.stop ? r.code : final_code;
    } catch (...) {
        return eval_fault(interp);
    }
}

}  // namespace evalx

using namespace evalx;

static int32_t text_length(const char *script) {
    size_t n = strlen(script);
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

int zemloEval(zemloInterp *interp, const char *script, short substOnly) {
    assert(interp);
    if (!script || !*script) return 0;
    return eval_range(interp, script, text_length(script), substOnly);
}

zemloHeldScript::zemloHeldScript(const char *script)
    : text(script ? script : ""), len(text_length(text)) {}

zemloHeldScript::~zemloHeldScript() {
    if (script) prepared::release(script);
}

char *zemloMergeArgs(char **out, int argc, char **argv) {
    if (!out || *out) return nullptr;
    std::string s;
    if (argc == 1) {
        s = argv[0] ? argv[0] : "";
    } else {
        for (int i = 0; i < argc; i++) {
            if (i) s += ' ';
            const char *w = argv[i];
            if (!w || !*w)
                s += "{}";
            else if (strchr(w, ' '))
                (s += '{') += std::string(w) + '}';
            else
                s += w;
        }
    }
    *out = zemlo_strndup(s.data(), s.size());
    return *out;
}

namespace {

// The subscript's key left as the result, as its subst-only evaluation
// leaves it; that evaluation's code.
int subscript_key(zemloInterp *interp, const zemloParser &parser, std::string &sub, zemloVarMemo *memo) {
    // Plain characters and plain variables make the key without a substitution
    // run, where that run would start (the nesting checks).
    if (evalx::g_eval_depth < evalx::kCopyBudgetFromDepth && evalx::stack_has_reserve()) {
        char key[128];
        size_t len = 0;
        // One plain variable's text is the key as it stands: no copy of it first.
        if (const char *t = zemloSubscriptVarText(interp, parser.sub_start, static_cast<size_t>(parser.sub_len),
                                                  sizeof key, memo, &len)) {
            zemloSetResult(interp, t, static_cast<int>(len));
            return 0;
        }
        const size_t n =
            zemloPlainSubscript(interp, parser.sub_start, static_cast<size_t>(parser.sub_len), key, sizeof key, memo);
        if (n) {
            zemloSetResult(interp, key, static_cast<int>(n));
            return 0;
        }
    }
    sub.assign(parser.sub_start, static_cast<size_t>(parser.sub_len));
    size_t a = 0, b = sub.size();
    while (a < b && (sub[a] == ' ' || sub[a] == '\t')) a++;
    while (b > a && (sub[b - 1] == ' ' || sub[b - 1] == '\t')) b--;
    sub.erase(b);
    sub.erase(0, a);
    for (size_t i = 0; i + 1 < sub.size(); i++)
        if (sub[i] == '\\' && sub[i + 1] == ' ') sub.erase(i, 1);
    return zemloEval(interp, sub.c_str(), 1);
}

}  // namespace

// The element a subscripted reference names: its text where the table holds
// it (*direct, valid until anything else runs), or, when a struct member
// follows, a copy of its own (*owned, from malloc).
int evalx::resolve_element(zemloInterp *interp, zemloParser *parser, const char *name, const char **direct,
                           char **owned, zemloVarMemo *memo, zemloValue **block, zemloVarMemo *array_memo) {
    *direct = nullptr;
    *owned = nullptr;
    if (block) *block = nullptr;
    if (!parser->has_subscript || parser->sub_len <= 0) {
        zemloReportError(interp, "evalResolveArray: Unknown error parsing array at level %i in %s\r\n",
                         cur_level(interp), zemloProcName(interp));
        return 1;
    }
    std::string sub;
    int code = subscript_key(interp, *parser, sub, memo);
    // The subscript is read where the result holds it: the lookup sets no result.
    const char *key = zemloResultText(interp);
    if (code != 0 || !key || !*key) {
        zemloReportError(interp, "eval: Error parsing array subscript '%s' at level %i in %s\r\n",
                         sub.c_str(), cur_level(interp), zemloProcName(interp));
        return 1;
    }
    char *elem = nullptr;
    zemloValue *held = nullptr;
    if (!zemloGetArrayElementValue(interp, name, key, &elem, &held, array_memo)) {
        const std::string missing = key;  // the report replaces the result
        zemloReportError(interp, "eval: No array item '%s(%s)' at level %i in %s\r\n", name,
                         missing.c_str(), cur_level(interp), zemloProcName(interp));
        return 1;
    }
    const char *text = elem ? elem : "";
    if (*text && parser->len > 0 && *parser->p == '.') {
        const std::string value = text;
        const char *m = parser->p + 1;
        size_t n = 0;
        while (static_cast<int>(n) < parser->len - 1 && m[n] && !strchr(" \r\n\\\"", m[n])) n++;
        if (n > 0) {
            std::string member(m, n);
            char *t = resolveStructMember(interp, value.c_str(), member.c_str());
            if (t) {
                for (size_t i = 0; i < n + 1; i++) {
                    parser->p++;
                    parser->len--;
                }
                *owned = t;
                return 0;
            }
        }
        // The copy: looking for the member may have changed the element.
        *owned = zemlo_strndup(value.data(), value.size());
        return 0;
    }
    *direct = text;
    if (block) *block = held;
    return 0;
}

int evalResolveArray(zemloInterp *interp, zemloParser *parser, const char *name, char **out) {
    const char *direct = nullptr;
    const int code = evalx::resolve_element(interp, parser, name, &direct, out);
    if (code == 0 && direct) *out = zemlo_strndup(direct, strlen(direct));
    return code;
}
