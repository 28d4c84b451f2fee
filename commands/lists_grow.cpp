// lappend, and lpush, lpop, lpeek and ltail: a list used as a queue.
#include <stdio.h>
#include <string.h>

#include <string>

#include "commands/lists.h"
#include "commands/lists_util.h"
#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/kept_lists.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"

using listcmd::Elements;

namespace {

// Bytes that make a value need escapes or braces as a list element; and the
// NUL, which ends one.
struct SpecialBytes {
    bool of[256] = {};
    SpecialBytes() {
        for (unsigned char c : {'\\', '$', '[', ']', '{', '}', ' ', '\0'}) of[c] = true;
    }
};
const SpecialBytes kSpecial;

bool plain_element(const char *value, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (kSpecial.of[static_cast<unsigned char>(value[i])]) return false;
    return n > 0;
}

// value's length when it is a plain element (see plain_element); else 0.
size_t plain_length(const char *value) {
    const char *p = value;
    while (!kSpecial.of[static_cast<unsigned char>(*p)]) p++;
    return *p ? 0 : static_cast<size_t>(p - value);
}

// value as one more list element: its list characters escaped, braced when
// it holds a blank, "{}" when empty.
void put_value(std::string &out, const char *value) {
    const size_t n = value ? strlen(value) : 0;
    if (plain_element(value, n)) {
        out.append(value, n);
        return;
    }
    char *escaped = zemloEscapeListChars(value);
    const char *text = escaped ? escaped : "";
    if (!*text)
        out += "{}";
    else if (strchr(text, ' '))
        ((out += '{') += text) += '}';
    else
        out += text;
    heapstr_free(&escaped);
}

void append_value(std::string &out, const char *value) {
    if (!out.empty()) out += ' ';
    put_value(out, value);
}

// v's text, now len bytes in grown, made its value and the result (which
// shares it).
int grown_to(zemloInterp *interp, zemloVar *v, char *grown, size_t len) {
    grown[len] = '\0';
    v->length = static_cast<int32_t>(len);
    v->changed = 1;
    zemloValueGrown(v, len);
    zemloResultOfVar(interp, v, len);
    return 0;
}

// Grows v's text, len bytes long, by n bytes of added (after a blank unless
// it was empty).
int grow_by(zemloInterp *interp, zemloVar *v, size_t len, const char *added, size_t n) {
    const bool blank = len > 0;
    char *grown = zemloGrowValue(v, len + blank + n + 1);
    if (!grown) return 1;
    if (blank) grown[len++] = ' ';
    memcpy(grown + len, added, n);
    return grown_to(interp, v, grown, len + n);
}

// One plain word of n bytes: the length found and the block made ready in
// one step (room for the blank taken whether or not one goes in).
int grow_by_word(zemloInterp *interp, zemloVar *v, const char *word, size_t n) {
    // The elements kept for the list take the word, rather than the list
    // being split again next time.
    zemloListGrowth lists(v, word, n);
    size_t len = 0;
    char *grown = zemloGrowValueBy(v, n + 1, &len);
    if (!grown) return 1;
    if (len > 0) grown[len++] = ' ';
    memcpy(grown + len, word, n);
    const int code = grown_to(interp, v, grown, len + n);
    lists.done(true);
    return code;
}

// A plain variable (no alias to write through) grows in place: the same
// text as a fresh value written with set_var, without copying the list.
int lappend_in_place(zemloInterp *interp, zemloVar *v, int argc, char **argv) {
    // The last lappend's result, most often, shares the list: not while it grows.
    zemloResultLetGoOfVar(interp, v);
    if (argc == 3) {
        const size_t n = plain_length(argv[2]);
        if (n) return grow_by_word(interp, v, argv[2], n);
    }
    const size_t len = zemloValueLength(v);
    std::string added;
    for (int i = 2; i < argc; i++) append_value(added, argv[i]);
    return grow_by(interp, v, len, added.data(), added.size());
}

// name(subscript): the element grows, as any value does. Left to the plain
// path, the words made a hidden variable literally named "a(1)" and the
// element stayed as it was.
bool names_element(const char *name) {
    const char *open = strchr(name, '(');
    size_t n = strlen(name);
    return open && open != name && n > 0 && name[n - 1] == ')' && open + 1 < name + n - 1;
}

int lappend_element(zemloInterp *interp, int argc, char **argv) {
    char *old = nullptr;
    zemloGetArrayElementRef(interp, argv[1], &old, 0);
    std::string text = old ? old : "";
    for (int i = 2; i < argc; i++) append_value(text, argv[i]);
    int rc = zemloSetArrayElementRef(interp, argv[1], text.c_str(), 0, 0, 0);
    if (rc == 0) listcmd::set_result(interp, text);
    return rc;
}

int lappend(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo) {
    const char *name = argv[1];
    zemloVar *v = memo ? zemloGetVarMemo(interp, name, memo) : zemloGetVar(interp, name, -1);
    if (!v && names_element(name)) return lappend_element(interp, argc, argv);
    if (v && v->type != ZEMLO_VT_AUTO) {
        zemloReportError(interp, "lappend: Can't lappend to existing var type in %s at level %i in %s\r\n", name,
                         listcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    if (v && v->is_constant && listcmd::refuse_const(interp, argv[0], name)) return 1;
    if (!v) {
        if (set_var(interp, name, "")) {
            if (opt_verbose || zemlo_debug) printf("lappend: variable '%s' does not exist\r\n", name);
            return 1;
        }
        v = zemloGetVar(interp, name, -1);
    }
    if (v && v->type == ZEMLO_VT_AUTO && !v->parent) return lappend_in_place(interp, v, argc, argv);
    // Through upvar's links to a plain variable: the target grows in place.
    if (zemloVar *t = v && v->type == ZEMLO_VT_AUTO ? zemloGrowthTarget(v) : nullptr) {
        const int rc = lappend_in_place(interp, t, argc, argv);
        zemloAliasesFollow(v, t);
        return rc;
    }
    std::string text = (v && zemloVarText(v)) ? zemloVarText(v) : "";
    for (int i = 2; i < argc; i++) append_value(text, argv[i]);
    int rc = set_var(interp, name, text.c_str());
    if (rc == 0) listcmd::set_result(interp, text);
    return rc;
}

}  // namespace

int zemloCommandLAppend(zemloInterp *interp, int argc, char **argv, void *) {
    return zemloLAppendWithMemo(interp, argc, argv, nullptr);
}

int zemloLAppendWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] { return lappend(interp, argc, argv, memo); });
}

namespace {

enum class QueueOp { Push, Pop, Peek, Tail };

bool has_var_flag(int argc, char **argv, int from) {
    for (int i = from; i < argc; i++)
        if (!strcmp(argv[i], "-var")) return true;
    return false;
}

// The list a queue command works on: the word itself, or with -var the
// value of the variable it names. Returns 1 after a report.
int queue_source(zemloInterp *interp, char **argv, bool use_var, bool check_const, std::string &out) {
    if (!use_var) {
        out = argv[1];
        return 0;
    }
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v) {
        zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", argv[0], argv[1],
                         listcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    if (check_const && (v->is_constant || v->type == ZEMLO_VT_CONST)) {
        zemloReportError(interp, "%s: Can't assign to const '%s' at level %i in %s\r\n", argv[0], argv[1],
                         listcmd::level(interp), zemloProcName(interp));
        return 1;
    }
    out = zemloVarText(v) ? zemloVarText(v) : "";
    return 0;
}

std::string join_braced(const Elements &e, int from, int to) {
    std::string out;
    for (int i = from; i < to && i < e.count; i++) listcmd::add_braced(out, e.at(i));
    return out;
}

int lpush(zemloInterp *interp, int argc, char **argv) {
    bool use_var = has_var_flag(argc, argv, 3);
    std::string list;
    if (queue_source(interp, argv, use_var, true, list)) return 1;
    Elements e;
    listcmd::split_lines(list.c_str(), e);
    std::string out = join_braced(e, 0, e.count);
    listcmd::add_braced(out, argv[2]);
    if (use_var) return set_var(interp, argv[1], out.c_str());
    listcmd::set_result(interp, out);
    return 0;
}

int lpop(zemloInterp *interp, int argc, char **argv) {
    bool use_var = false;
    long count = 1;
    for (int i = 2; i < argc; i++) {
        if (!strcmp(argv[i], "-var")) use_var = true;
        else if (!strcmp(argv[i], "-n") && i + 1 < argc) count = crt_atol(argv[++i]);
    }
    if (count < 1) count = 1;
    std::string list;
    if (queue_source(interp, argv, use_var, true, list)) return 1;
    Elements e;
    listcmd::split_lines(list.c_str(), e);
    int take = count < e.count ? static_cast<int>(count) : e.count;
    if (use_var && set_var(interp, argv[1], join_braced(e, take, e.count).c_str())) return 1;
    listcmd::set_result(interp, join_braced(e, 0, take));
    return 0;
}

int lpeek(zemloInterp *interp, int argc, char **argv) {
    std::string list;
    if (queue_source(interp, argv, has_var_flag(argc, argv, 2), false, list)) return 1;
    Elements e;
    listcmd::split_lines(list.c_str(), e);
    zemloSetResult(interp, e.at(0), 0);
    return 0;
}

int ltail(zemloInterp *interp, char **argv) {
    Elements e;
    listcmd::split_lines(argv[1], e);
    if (e.count > 1) listcmd::set_result(interp, join_braced(e, 1, e.count));
    return 0;
}

}  // namespace

int zemloCommandLPushPop(zemloInterp *interp, int argc, char **argv, void *) {
    const char *name = argv[0];
    if (name[0] == ':' && name[1] == ':') name += 2;
    QueueOp op;
    if (!strcmp(name, "lpush")) op = QueueOp::Push;
    else if (!strcmp(name, "lpop")) op = QueueOp::Pop;
    else if (!strcmp(name, "lpeek")) op = QueueOp::Peek;
    else if (!strcmp(name, "ltail")) op = QueueOp::Tail;
    else {
        zemloReportError(interp, "%s: Syntax error at level %i in %s\r\n", argv[0], listcmd::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    if (argc < (op == QueueOp::Push ? 3 : 2)) return zemloArityError(interp, argc, argv);
    zemloSetResult(interp, "", 0);
    return listcmd::guarded(argv[0], [&] {
        switch (op) {
            case QueueOp::Push: return lpush(interp, argc, argv);
            case QueueOp::Pop: return lpop(interp, argc, argv);
            case QueueOp::Peek: return lpeek(interp, argc, argv);
            case QueueOp::Tail: return ltail(interp, argv);
        }
        return 1;
    });
}
