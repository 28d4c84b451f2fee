// Dictionary helpers for the dict units, and the dict command's subcommand
// table.
#include "commands/dicts.h"
#include "engine/core/value_limits.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/dict_util.h"
#include "commands/var_util.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/short_result.h"
#include "engine/core/textutil.h"
#include "engine/eval/eval.h"
#include "engine/values/checking.h"
#include "engine/vars/dict_kept_text.h"
#include "engine/vars/lists.h"
#include "incw/hash_table.h"
#include "incw/strarray.h"
#include "platform/stack_guard.h"

namespace dictcmd {

std::vector<std::string> split(const char *text) {
    char **items = nullptr;
    int n = TclTokenised3(text ? text : "", &items, 0);
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) out.push_back(items[i] ? items[i] : "");
    argv_free(&items, n);
    return out;
}

void split_word(zemloInterp *interp, char **argv, int i, zemloListSplit &out) {
    zemloSplitKept(zemloWordVar(interp, argv, i), argv[i], ZEMLO_SPLIT_WORDS, out);
}

void fill_table(hash_table &t, const std::vector<std::string> &elems) {
    for (size_t i = 0; i < elems.size(); i += 2)
        t.set(elems[i].c_str(), i + 1 < elems.size() ? elems[i + 1].c_str() : "{}");
}

int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

void set_result(zemloInterp *interp, const std::string &text) {
    zemloSetResult(interp, text.c_str(), static_cast<int>(text.size()));
}

void set_dict_result(zemloInterp *interp, const std::string &text) {
    set_result(interp, text);
    interp->last_result_type = ZEMLO_RESULT_DICT;
}

namespace {

// The text of dictionary variable v made now, shared with the text kept for
// it when it keeps one.
void dict_var_result_now(zemloInterp *interp, zemloVar *v) {
    size_t len = 0;
    const char *kept = zemloDictKeptText(v, &len);
    if (kept) {
        zemloValue *block = zemloDictKeptBlock(v);
        if (block && zemloValueText(block) == kept)
            zemloSetResultValue(interp, block);
        else
            zemloSetResult(interp, kept, static_cast<int>(len));
    } else {
        set_result(interp, v->table ? table_text(*v->table) : "");
    }
}

// The pending result of a dictionary write: the variable and the table its
// text is made of, and for a pair answer the key. The table is watched, so
// the text is made before the table changes or goes; zemloFreeVar makes it
// before the variable goes.
struct PendingText {
    zemloVar *var = nullptr;
    const hash_table *table = nullptr;
    bool pair = false;  // "key value" of key's entry, else the whole text
    std::string key;
    bool table_changing = false;
    std::string expected;  // checking builds: the text as it was when left pending
} g_pending;

// "key value" of key's entry in t as dict set answers it.
std::string pair_text(const hash_table &t, const std::string &key) {
    hash_node *n = dicttext::find(t, key.c_str());
    const char *value = n ? n->value : "";
    const dicttext::ElemForm f = dicttext::elem_form(value);
    std::string out(key.size() + 1 + dicttext::written_len(f), ' ');
    memcpy(&out[0], key.data(), key.size());
    dicttext::write_elem(&out[key.size() + 1], value, f);
    return out;
}

void make_pending(zemloInterp *interp, void *source) {
    const hash_table *t = g_pending.table;
    zemloVar *v = static_cast<zemloVar *>(source);
    const bool changing = g_pending.table_changing;
    g_pending.table = nullptr;
    g_pending.var = nullptr;
    g_pending.table_changing = false;
    if (hash_table::watched() == t) hash_table::watch(nullptr, nullptr);
    if (!t) return;
    // About to change, the table alone is still the truth; else the
    // variable, when it still holds the table, keeps the text it makes.
    if (g_pending.pair)
        set_result(interp, pair_text(*t, g_pending.key));
    else if (!changing && v && v->table == t && v->type == ZEMLO_VT_DICTIONARY)
        dict_var_result_now(interp, v);
    else
        set_result(interp, table_text(*t));
    if (zemlo_kept_verifying) {
        const char *made = zemloResultText(interp);
        if (g_pending.expected != made) {
            fprintf(stderr, "dictionary result made late differs from its text then: '%s', not '%s'\n", made,
                    g_pending.expected.c_str());
            fflush(stderr);
            abort();
        }
    }
}

void table_will_change(const hash_table *t) {
    if (t != g_pending.table || !g_pending.var) return;
    g_pending.table_changing = true;
    zemloResultSourceGone(g_pending.var);
    g_pending.table_changing = false;
}

void leave_pending(zemloInterp *interp, zemloVar *v, bool pair, std::string key) {
    // One answer waits at a time: another interpreter's is made first.
    if (g_pending.var) zemloResultSourceGone(g_pending.var);
    g_pending.pair = pair;
    g_pending.key = std::move(key);
    g_pending.var = v;
    g_pending.table = v->table;
    g_pending.table_changing = false;
    if (zemlo_kept_verifying) {
        // Made by the way a reader's making does not take, to compare.
        g_pending.expected = g_pending.pair ? pair_text(*v->table, g_pending.key) : table_text(*v->table);
    }
    hash_table::watch(v->table, table_will_change);
    zemloSetResultPending(interp, make_pending, v);
}

}  // namespace

void drop_pending_result(zemloInterp *interp) {
    if (zemloResultIsPending(interp)) zemloSetEmptyResult(interp);
}

void set_dict_var_result(zemloInterp *interp, zemloVar *v) {
    interp->last_result_type = ZEMLO_RESULT_DICT;
    if (!v->table || v->table->count() == 0) {
        set_result(interp, "");
        return;
    }
    // Mostly nobody reads the whole text of a dictionary just written: it is
    // made when read, from the table as it is now. A library's handler may
    // read the result's record as it stands: while one is registered the text
    // is made at once.
    if (zemlo_plugin_handlers_known)
        dict_var_result_now(interp, v);
    else
        leave_pending(interp, v, false, std::string());
}

void set_dict_pair_result(zemloInterp *interp, zemloVar *v, std::string key) {
    if (zemlo_plugin_handlers_known)
        set_result(interp, pair_text(*v->table, key));
    else
        leave_pending(interp, v, true, std::move(key));
}

const zemloVar *dict_of_word(zemloInterp *interp, char **argv, int i) {
    if (const zemloVar *v = zemloWordDict(interp, argv, i)) return v;  // no compare of the text
    zemloWordMade(interp, argv, i);
    return zemloDictOfText(argv[i]);
}

bool refuse_const(zemloInterp *interp, char **argv, const char *name, const zemloVar *v) {
    if (!v || !v->is_constant) return false;  // the command's name is written only for the message
    std::string cmd = std::string(argv[0]) + " " + argv[1];
    return varcmd::refuse_const(interp, cmd.c_str(), name, v);
}

zemloVar *dict_var(zemloInterp *interp, char **argv, const char *name, bool create, const char *missing_format) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (v && v->type != ZEMLO_VT_DICTIONARY) {
        zemloReportError(interp, "%s %s: Variable '%s' is not a dictionary at level %i in %s\r\n", argv[0], argv[1],
                         name, level(interp), zemloProcName(interp));
        return nullptr;
    }
    if (v && v->is_constant && refuse_const(interp, argv, name, v)) return nullptr;
    if (v || !create) {
        if (!v)
            zemloReportError(interp, missing_format, argv[0], argv[1], name, level(interp), zemloProcName(interp));
        return v;
    }
    if (set_var(interp, name, "<dict>") == 0) v = zemloGetVar(interp, name, -1);
    if (!v) {
        zemloReportError(interp, missing_format, argv[0], argv[1], name, level(interp), zemloProcName(interp));
        return nullptr;
    }
    zemloMakeDictionary(v, 100);
    v->changed = 1;
    zemloValueChanged(v);
    return v;
}

}  // namespace dictcmd

char *zemloListSetPath(const char *text, char **keys, int count, const char *value, int) {
    if (!keys || count <= 0 || !value) return nullptr;
    if (stack_bytes_left() < 64 * 1024) return nullptr;  // nested too deep to walk safely
    std::vector<std::string> elems = dictcmd::split(text);
    const std::string key = keys[0] ? keys[0] : "";
    std::string out;
    bool done = false;
    for (size_t i = 0; i < elems.size(); i++) {
        bool is_key = i % 2 == 0 && i + 1 < elems.size();
        if (!done && is_key && elems[i] == key) {
            dictcmd::append(out, elems[i]);
            std::string v = value;
            if (count > 1) {
                char *inner = zemloListSetPath(elems[i + 1].c_str(), keys + 1, count - 1, value, 0);
                if (!inner) return nullptr;
                v = inner;
                free(inner);
            }
            dictcmd::append(out, v);
            i++;
            done = true;
            continue;
        }
        dictcmd::append(out, elems[i]);
    }
    if (!done) {
        if (!out.empty()) out += ' ';
        out += dicttext::nested(keys, count, value);
    }
    return zemlo_strndup(out.data(), out.size());
}

namespace {

struct Subcommand {
    const char *name;
    int min_argc;
    int max_argc;  // 0: no upper bound
    dictcmd::Sub run;
};

// The ones used most come first; no name is another's prefix, so the order
// decides nothing else.
const Subcommand kSubcommands[] = {
    {"get", 3, 0, dictcmd::get},           {"set", 5, 0, dictcmd::set},
    {"create", 2, 0, dictcmd::create},
    {"unset", 3, 0, dictcmd::unset},       {"lappend", 4, 0, dictcmd::lappend},
    {"append", 4, 0, dictcmd::append_cmd}, {"exists", 3, 0, dictcmd::exists},
    {"size", 3, 3, dictcmd::size},         {"clear", 3, 0, dictcmd::clear},
    {"walk", 3, 0, dictcmd::walk},         {"debug", 3, 0, dictcmd::debug},
    {"info", 3, 0, dictcmd::info},         {"with", 3, 0, dictcmd::with},
    {"filter", 3, 0, dictcmd::filter},
    {"item", 4, 0, dictcmd::item},         {"keys", 3, 0, dictcmd::keys},
    {"values", 3, 0, dictcmd::values},     {"for", 5, 5, dictcmd::for_each},
    {"map", 5, 0, dictcmd::map},           {"merge", 3, 0, dictcmd::merge},
    {"remove", 3, 0, dictcmd::remove},     {"replace", 3, 0, dictcmd::replace},
};

// Whether word is the subcommand name (lower case), ASCII case aside.
bool is_name(const char *word, const char *name) {
    for (;; word++, name++) {
        unsigned char c = static_cast<unsigned char>(*word);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        if (c != static_cast<unsigned char>(*name)) return false;
        if (!c) return true;
    }
}

int run_sub(zemloInterp *interp, int argc, char **argv, dictcmd::Sub run) {
    try {
        return run(interp, argc, argv);
    } catch (...) {
        zemloPassOnNoMemory();
        std::string where = std::string(argv[0]) + " " + argv[1];
        zemloReportException(where.c_str(), nullptr);
        return 1;
    }
}

// The subcommand of a word spelled "get" or "set" with room for its words,
// most calls, or NULL for the table to tell.
dictcmd::Sub common_sub(int argc, const char *w) {
    if (!w[0] || w[1] != 'e' || w[2] != 't' || w[3]) return nullptr;
    if (w[0] == 'g') return argc >= 3 ? dictcmd::get : nullptr;
    if (w[0] == 's') return argc >= 5 ? dictcmd::set : nullptr;
    return nullptr;
}

}  // namespace

// get reads its dictionary word through the table, making its text only
// when it needs it.
static const bool g_takes_table_words = (zemlo_table_words_handler = zemloCommandDict, true);

int zemloCommandDict(zemloInterp *interp, int argc, char **argv, void *) {
    (void)g_takes_table_words;
    interp->last_result_type = 0;
    if (argc < 2) return zemloArityError(interp, argc, argv);
    if (dictcmd::Sub run = common_sub(argc, argv[1])) return run_sub(interp, argc, argv, run);
    for (const Subcommand &s : kSubcommands) {
        if (!is_name(argv[1], s.name)) continue;
        if (argc < s.min_argc || (s.max_argc && argc > s.max_argc) || (argc < 3 && s.run != dictcmd::create))
            return zemloArityError(interp, argc, argv);
        return run_sub(interp, argc, argv, s.run);
    }
    return zemloReportError(interp, "%s: Unknown option '%s' at level %i in %s\r\n", argv[0], argv[1],
                            dictcmd::level(interp), zemloProcName(interp));
}
