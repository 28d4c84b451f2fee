// dict subcommands on dictionary variables: set, unset, lappend, append,
// exists, size, clear and with.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/dict_util.h"
#include "commands/dicts.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/short_result.h"
#include "engine/eval/eval.h"
#include "engine/vars/dict_kept_text.h"
#include "engine/vars/dict_nested.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"

namespace dictcmd {

namespace {

std::string long_text(long n) {
    char buf[32];
    snprintf(buf, sizeof buf, "%li", n);
    return buf;
}

// The text "key value", the value written as a dictionary element, held on
// the stack when short.
class PairText {
public:
    // The length comes first, from the value's form, so that key, space and value are each written
    // once into their final place. The form must be that of this very value, since both
    // written_len and write_elem go by it. A one-byte key with a value written in 3 bytes gives 1
    // + 1 + 3 = 5, with the terminator at index 5.
    PairText(const char *key, const char *value, const dicttext::ElemForm &form) : form_(form) {
        const dicttext::ElemForm &f = form_;
        const size_t kl = strlen(key), len = kl + 1 + dicttext::written_len(f);
        // The terminator needs a byte too, so 127 is the longest length small_ holds; 128 goes to
        // big_, whose string has room for the terminator at index len.
        if (len >= sizeof small_) {
            big_.resize(len);
            text_ = &big_[0];
        }
        memcpy(text_, key, kl);
        text_[kl] = ' ';
        dicttext::write_elem(text_ + kl + 1, value, f);
        text_[len] = '\0';
        len_ = static_cast<int>(len);
    }
    // Not copyable: text_ may point into the object's own small_, and a copied pointer would still
    // lead to the old object.
    PairText(const PairText &) = delete;
    PairText &operator=(const PairText &) = delete;
    const char *c_str() const { return text_; }
    int length() const { return len_; }
    const dicttext::ElemForm &value_form() const { return form_; }

private:
    dicttext::ElemForm form_;
    char small_[128];
    std::string big_;
    char *text_ = small_;
    int len_ = 0;
};

// A missing key and an entry without a value both give "", so that append_cmd can start from
// nothing.
std::string stored(const hash_table &t, const char *key) {
    char *v = nullptr;
    return t.get(key, &v) && v ? std::string(v) : std::string();
}

}  // namespace

// The words are variable, key, any further path keys, and the value last. Without a path the value
// is stored as given; with one, the key's new value is its old dictionary text with the inner
// value changed. The answer is the pair "key value" of the outer key, with its whole new value.
int set(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = dict_var(interp, argv, argv[2], true, "%s %s: Can't create dictionary var '%s' at level %i in %s\r\n");
    if (!v) return 1;
    if (!v->table)
        return zemloReportError(interp, "%s set:Unexpected error setting '%s' at level %i in %s\r\n", argv[0], argv[2],
                                level(interp), zemloProcName(interp));
    const char *key = argv[3];
    const char *value = argv[argc - 1];
    std::string text;
    bool kept = false;  // the entry's kept levels wrote its new text, in kept_form
    dicttext::ElemForm kept_form{};
    zemloDictSpan span{0, 0};  // what the kept levels' text changes in the entry's value
    // In "dict set d a b c 1" argc is 7: the key is "a", the path starts at argv[4] with "b", and
    // depth is 7 - 5 = 2, which leaves out the value.
    if (argc > 5) {
        char **path = argv + 4;
        int depth = argc - 5;
        hash_node *n = dicttext::find(*v->table, key);
        // The levels kept for the entry are tried first; when there is no entry yet, or they give
        // NULL, the value's text is rewritten along the path instead.
        if (const char *written = n ? zemloDictNestedSet(v, n, path, depth, value, &kept_form, &span) : nullptr) {
            kept = true;
            value = written;
        } else {
            char *had = nullptr;
            // A missing entry counts as empty text, for which zemloListSetPath builds the whole
            // nest of path keys. The heap text it returns is copied and freed here; value then
            // points into text, which must live until the store below.
            char *t = zemloListSetPath(v->table->get(key, &had) && had ? had : "", path, depth, value, 1);
            if (!t)
                return zemloReportError(interp, "%s set:Unexpected error setting '%s' at level %i in %s\r\n",
                                        argv[0], argv[2], level(interp), zemloProcName(interp));
            text = t;
            free(t);
            value = text.c_str();
        }
    }
    // Worked out once and used for the length test, the answer and the store. It must describe
    // value as it stands now, after any path rewriting.
    const dicttext::ElemForm form = kept ? kept_form : dicttext::elem_form(value);
    const size_t key_len = strlen(key);
    drop_pending_result(interp);
    if (key_len + 1 + dicttext::written_len(form) >= ZEMLO_SHARE_RESULT_FROM) {
        // A long answer is made only if read. The key is copied before the
        // table changes, whatever the words point at.
        std::string kept_key(key, key_len);
        // A span of length 0 means that no changed part is known, as when the value was replaced
        // whole, and NULL is passed.
        zemloDictSetValue(v, key, value, &form, span.len ? &span : nullptr);
        set_dict_pair_result(interp, v, std::move(kept_key));
        return 0;
    }
    // Made before the table changes, whatever the words point at.
    const PairText result(key, value, form);
    zemloDictSetValue(v, key, value, &result.value_form(), span.len ? &span : nullptr);
    if (!zemloSetShortResult(interp, result.c_str(), result.length()))
        zemloSetResult(interp, result.c_str(), result.length());
    return 0;
}

int unset(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = dict_var(interp, argv, argv[2], false, "%s %s: Variable '%s' is not a dictionary at level %i in %s\r\n");
    if (!v) return 1;
    drop_pending_result(interp);
    // The erasing goes straight to the table, so the variable has to be marked as changed by hand
    // afterwards, before its text becomes the result. Without key words nothing is erased and the
    // answer is the dictionary as it stands.
    for (int i = 3; i < argc && v->table; i++) v->table->erase(argv[i]);
    v->changed = 1;
    zemloValueChanged(v);
    set_dict_var_result(interp, v);
    return 0;
}

int lappend(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = dict_var(interp, argv, argv[2], true, "%s %s: Dictionary variable '%s' not found at level %i in %s\r\n");
    if (!v || !v->table) return 1;
    // The last lappend's result, most often, shares the kept text: not while
    // it is edited.
    zemloResultLetGoOf(interp, zemloDictKeptBlock(v));
    drop_pending_result(interp);
    // The elements start at argv[4]: "dict lappend d k x y" has argc 6 and passes 2 of them. The
    // new result is set only after this edit, as it may be left pending on the table.
    zemloDictAppendElems(v, argv[3], argv + 4, argc - 4);
    set_dict_var_result(interp, v);
    return 0;
}

// Joins the words to the key's present value with nothing between them: a stored "ab" with the
// words "c" and "d" becomes "abcd". A new key starts from "".
int append_cmd(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = dict_var(interp, argv, argv[2], true, "%s %s: Dictionary variable '%s' not found at level %i in %s\r\n");
    if (!v || !v->table) return 1;
    std::string text = stored(*v->table, argv[3]);
    for (int i = 4; i < argc; i++) text += argv[i];
    if (!zemloDictSetValue(v, argv[3], text.c_str()))
        return zemloReportError(interp, "%s %s: Failed to set key '%s' in dictionary '%s' at level %i in %s\r\n",
                                argv[0], argv[1], argv[3], argv[2], level(interp), zemloProcName(interp));
    set_dict_result(interp, std::string(argv[3]) + " " + text);
    return 0;
}

// Without keys, tells whether the name is a dictionary variable. With keys, one that is found is
// enough: "dict exists d a b" gives 1 when only "b" is there. A missing variable or one of another
// kind gives 0, not an error.
int exists(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = zemloGetVar(interp, argv[2], -1);
    bool yes = v && v->type == ZEMLO_VT_DICTIONARY && v->table;
    if (yes && argc > 3) {
        yes = false;
        for (int i = 3; i < argc && !yes; i++) yes = v->table->find_entry(argv[i]) != nullptr;
    }
    set_result(interp, yes ? "1" : "0");
    return 0;
}

// The word is taken as a variable's name first, and only when there is no such variable as
// dictionary text. A name of a variable of another kind is therefore an error, even if the word
// would also count as text.
int size(zemloInterp *interp, int, char **argv) {
    zemloVar *v = zemloGetVar(interp, argv[2], -1);
    if (v) {
        if (v->type != ZEMLO_VT_DICTIONARY || !v->table)
            return zemloReportError(interp, "%s %s: Not a dictionary at level %i in %s\r\n", argv[0], argv[1],
                                    level(interp), zemloProcName(interp));
        set_result(interp, long_text(v->table->count()));
        return 0;
    }
    if (const zemloVar *dict = dict_of_word(interp, argv, 2)) {
        set_result(interp, long_text(dict->table->count()));  // its pairs are the table's
        return 0;
    }
    // No table matches the text, so its elements are counted: "a 1 b 2" has 4, which makes 2
    // pairs. An odd count is refused.
    const size_t n = static_cast<size_t>(zemloCountKept(zemloWordVar(interp, argv, 2), argv[2], ZEMLO_SPLIT_WORDS, nullptr));
    if (n % 2)
        return zemloReportError(interp, "%s %s: Mismatched key/value pair in '%s' at level %i in %s\r\n", argv[0],
                                argv[1], argv[2], level(interp), zemloProcName(interp));
    set_result(interp, long_text(static_cast<long>(n / 2)));
    return 0;
}

int clear(zemloInterp *interp, int argc, char **argv) {
    // Looked for in a pass of its own, so that the option also covers names written before it.
    bool quiet = false;
    for (int i = 2; i < argc; i++)
        if (strcmp(argv[i], "-nocomplain") == 0) quiet = true;
    long done = 0;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-nocomplain") == 0) continue;
        zemloVar *v = zemloGetVar(interp, argv[i], -1);
        // A constant stops the command unless -nocomplain is given. Names before it stay cleared
        // and later ones are not reached: for a, b and c with b constant, a is cleared, the result
        // is 1 and the return code is 1.
        if (v && v->is_constant) {
            if (quiet) continue;  // left as it is
            refuse_const(interp, argv, argv[i], v);
            set_result(interp, long_text(done));
            return 1;
        }
        if (!zemloDictClear(interp, argv[i]) && !quiet) {
            zemloReportError(interp, "%s %s: Failed to clear dictionary '%s' at level %i in %s\r\n", argv[0], argv[1],
                             argv[i], level(interp), zemloProcName(interp));
            set_result(interp, long_text(done));
            return 1;
        }
        done++;
    }
    set_result(interp, long_text(argc - 2));
    return 0;
}

// Sets a variable for each key of the dictionary, runs the body and returns the body's code; with
// -unset the variables are removed afterwards. The source may be a variable of another kind, as
// long as its text splits into pairs.
int with(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = zemloGetVar(interp, argv[2], -1);
    if (!v)
        return zemloReportError(interp, "%s %s: Variable '%s' not found at level %i in %s\r\n", argv[0], argv[1],
                                argv[2], level(interp), zemloProcName(interp));
    bool drop = false;
    std::string body;
    // The option may stand before or after the body; of several other words the last is the body.
    for (int i = 3; i < argc; i++) {
        if (strcmp(argv[i], "-unset") == 0)
            drop = true;
        else
            body = argv[i];
    }
    // These are copies, so the body may change or remove the dictionary variable: the removal
    // below still goes by the keys read here, not by those the body adds.
    std::vector<std::string> elems = split(zemloVarText(v));
    if (elems.size() % 2)
        return zemloReportError(interp, "%s %s: Mismatched key/value pairs (%li) at level %i in %s\r\n", argv[0],
                                argv[1], static_cast<long>(elems.size()), level(interp), zemloProcName(interp));
    // Every key is checked before any is set, so a refusal changes nothing.
    for (size_t i = 0; i < elems.size(); i += 2)
        if (refuse_const(interp, argv, elems[i].c_str(), zemloGetVar(interp, elems[i].c_str(), -1))) return 1;
    // Pairs are set in text order, so for a key written twice the later value stays. A failure
    // here leaves the variables already set.
    for (size_t i = 0; i < elems.size(); i += 2)
        if (set_var(interp, elems[i].c_str(), elems[i + 1].c_str()) != 0)
            return zemloReportError(interp, "%s %s: Failed to set '%s' at level %i in %s\r\n", argv[0], argv[1],
                                    elems[i].c_str(), level(interp), zemloProcName(interp));
    int code = zemloEval(interp, body.c_str(), 0);
    // After an exit or a stop nothing more runs, the removal's unset included.
    if (!drop || zemloEndsEveryLevel(code)) return code;
    zemloCmd *unset_cmd = zemloGetCommand(interp, "unset");
    for (size_t i = 0; i < elems.size(); i += 2) {
        // The handler takes writable words, so each name is passed as a fresh copy and elems stays
        // intact for the error message.
        std::string name = elems[i];
        char w0[] = "unset", w2[] = "-nocomplain";
        char *words[] = {w0, &name[0], w2, nullptr};
        if (!unset_cmd || zemloCallHandler(interp, unset_cmd->handler, 3, words, unset_cmd->privdata) != 0)
            return zemloReportError(interp, "%s %s: Failed to unset '%s' at level %i in %s\r\n", argv[0], argv[1],
                                    elems[i].c_str(), level(interp), zemloProcName(interp));
    }
    return code;
}

}  // namespace dictcmd
