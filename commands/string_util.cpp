/*
 * Gives the text commands one way to look up a variable, write it back, set a result and report a
 * failure. A handler reads the value through value_of, edits a copy and hands it to store_value,
 * which writes it with put and carries it along the parent links. The result setters return 0 and
 * the variable reports return 1, so a handler can return their value directly. store_value gives
 * no sign of a refused or failed write, so a handler that must report a constant tests is_constant
 * first.
 */
#include "commands/string_util.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/core/errors.h"
#include "engine/core/interp.h"
#include "engine/core/short_result.h"
#include "engine/eval/eval_internal.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"
#include "incw/numtext.h"

namespace strcmd {

int level(zemloInterp *interp) { return (interp && interp->callframe) ? interp->callframe->level : 0; }

const char *proc(zemloInterp *interp) { return zemloProcName(interp); }

size_t word_length(zemloInterp *interp, char **argv, int i) {
    const zemloValue *b = evalx::word_value(interp, argv, i);
    // A word with no value block behind it is measured the ordinary way.
    if (!b) return strlen(argv[i]);
    const size_t n = zemloValueTextLen(b);
    // Checking builds: the block's length is the word's.
    if (zemlo_kept_verifying && n != strlen(argv[i])) {
        fprintf(stderr, "word %d is %zu bytes long, its block says %zu\n", i, strlen(argv[i]), n);
        fflush(stderr);
        abort();
    }
    return n;
}

bool has_word(int argc, char **argv, int from, const char *word) {
    for (int i = from; i < argc; i++)
        if (argv[i] && strcmp(argv[i], word) == 0) return true;
    return false;
}

bool last_is(int argc, char **argv, int min_argc, const char *word) {
    // The argc > 0 test protects argv[argc - 1] even when min_argc is 0.
    return argc >= min_argc && argc > 0 && argv[argc - 1] && strcmp(argv[argc - 1], word) == 0;
}

zemloVar *plain_var(zemloInterp *interp, const char *name) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    return (v && v->type == ZEMLO_VT_AUTO) ? v : nullptr;
}

std::string value_or_word(zemloInterp *interp, const char *word) {
    zemloVar *v = plain_var(interp, word);
    // A null word gives an empty text, since std::string cannot be built from a null pointer.
    return v ? value_of(v) : (word ? word : "");
}

static bool put(zemloVar *v, const std::string &text) {
    const size_t n = text.size();
    // This must be worked out before the replacement, which changes the text being measured. New
    // text "ab" fits over "hello"; the reverse does not.
    const bool fits = zemloVarText(v) && strlen(zemloVarText(v)) >= n;
    if (!zemloReplaceText(v, text.data(), n)) return false;
    // Written over the old text, every byte counts; in new storage, the text.
    v->length = static_cast<int32_t>(fits ? n : strlen(zemloVarText(v)));
    v->changed = 1;
    return true;
}

// v is written first, and if that fails its linked variables are left alone.
void store_value(zemloVar *v, const std::string &text) {
    if (!v || v->is_constant || !put(v, text)) return;
    zemloVar *t = v->parent;
    if (t && t->type == ZEMLO_VT_ARRAY) {
        // An alias of one array element writes that element.
        if (t->table && v->subscript) t->table->set(v->subscript, text.empty() ? "{}" : text.c_str(), 1);
        zemloValueChanged(t);
        return;
    }
    // Outside arrays the whole chain of parents gets the same text, so an alias of an alias also
    // reaches the last target.
    for (; t; t = t->parent) put(t, text);
}

int set_result(zemloInterp *interp, const std::string &text) {
    zemloSetResult(interp, text.c_str(), 0);
    return 0;
}

int set_result_bytes(zemloInterp *interp, const char *text, size_t n) {
    // Length 0 has its own call because zemloSetResult takes 0 as "measure up to the NUL" and
    // would return the bytes that follow.
    if (n == 0)
        zemloSetEmptyResult(interp);
    else
        zemloSetResult(interp, text, static_cast<int>(n));
    return 0;
}

int set_result_long(zemloInterp *interp, long value) {
    char num[kIntTextSize];
    const size_t len = format_i64(num, value);
    zemloSetResult(interp, num, static_cast<int>(len));
    return 0;
}

// These report and fail: the code is 1 even when on_error took the report.
int var_not_found(zemloInterp *interp, const char *cmd, const char *name) {
    zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", cmd, name ? name : "", level(interp),
                     proc(interp));
    return 1;
}

int const_refused(zemloInterp *interp, const char *cmd, const char *name) {
    zemloReportError(interp, "%s: Variable '%s', object type 'const' not handled at level %i in %s\r\n", cmd,
                     name ? name : "", level(interp), proc(interp));
    return 1;
}

int too_long(zemloInterp *interp, const char *cmd) { return zemloReportTooLong(interp, cmd); }

}  // namespace strcmd
