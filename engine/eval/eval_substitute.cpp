// Variable references in eval, with the messages for references that do not
// resolve and for parse errors.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/eval/eval.h"
#include "engine/eval/eval_internal.h"
#include "engine/eval/setvar.h"
#include "engine/eval/subst.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/dict_kept_text.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/struct_vars.h"
#include "engine/vars/variables.h"
#include "incw/console.h"

namespace evalx {

namespace {

// Places that report a missing variable, told apart in the messages.
enum { kPlaceIndirectArray = 1, kPlaceIndirect = 2, kPlaceArray = 3, kPlacePlain = 4 };

// With no call frame the level is reported as 0.
int cur_level(zemloInterp *interp) { return interp->callframe ? interp->callframe->level : 0; }

// End of the text the parser covers; a bracketed command is parsed in place,
// so its text is not NUL-terminated and nothing past this belongs to it.
const char *text_end(const zemloParser &p) { return p.p + p.len; }

// Up to max characters from s, never past the parser's text.
int shown_length(const zemloParser &p, const char *s, int max) {
    // A start past the parser's end makes the difference negative and yields 0, so a "%.*s" print
    // shows nothing. With 5 characters left and a max of 30 the answer is 5.
    ptrdiff_t left = text_end(p) - s;
    return left < max ? static_cast<int>(left < 0 ? 0 : left) : max;
}

// The context shown after a missing-variable message: up to 30 characters
// before the reference, then the reference highlighted.
void print_context(const zemloParser &p, const char *ref, bool collapse) {
    // The window stops at the start of the text: a reference at offset 12 gets 12 characters
    // before it, one at offset 50 gets offsets 20 to 49.
    const char *from = ref - 30 < p.text ? p.text : ref - 30;
    std::string before;
    for (const char *c = from; c < ref; c++) {
        bool ws = *c == ' ' || *c == '\t' || *c == '\r' || *c == '\n';
        // With collapse, a run of blanks and line ends becomes one space. Without it, each line
        // end becomes its own space, so "\r\n" gives two, and tabs stay.
        if (collapse && ws) {
            if (before.empty() || before.back() != ' ') before += ' ';
        } else if (!collapse && (*c == '\r' || *c == '\n')) {
            before += ' ';
        } else {
            before += *c;
        }
    }
    // The highlighted part ends at a space, tab, quote, NUL or after 31 characters, and sooner
    // where the parser's text ends.
    size_t n = 0;
    const size_t most = static_cast<size_t>(shown_length(p, ref, 31));
    while (n < most && ref[n] && ref[n] != ' ' && ref[n] != '\t' && ref[n] != '"') n++;
    // Text still buffered by stdio would come out in the wrong colour, so it is flushed before
    // each change of attribute.
    printf("%s", before.c_str());
    fflush(stdout);
    set_text_attr(224);
    printf("%.*s", static_cast<int>(n), ref);
    fflush(stdout);
    reset_text_attr();
    // Closes the quote that report_not_found's message left open at its end.
    printf("'\r\n");
    fflush(stdout);
}

void report_not_found(zemloInterp *interp, const zemloParser &p, int place, const char *name,
                      bool plain) {
    // Steps back one character from the token so the highlight takes in what introduces the name.
    // Without a token start, the whole text's start is used.
    const char *ref = p.start ? p.start - 1 : p.text;
    if (ref < p.text) ref = p.text;
    // This form carries its context inside the message itself, so it returns before the coloured
    // context is printed.
    if (!plain && zemlo_expand_line >= 1) {
        const char *from = ref - 30 < p.text ? p.text : ref - 30;
        zemloReportError(interp,
                         "(%i) eval: No variable '%s' at level %i in %s  near term:'%-.*s'...\r\n"
                         "\tPossible problem {*} was found after line %i\r\n",
                         place, name, cur_level(interp), zemloProcName(interp),
                         shown_length(p, from, 30), from, zemlo_expand_line);
        return;
    }
    zemloReportError(interp, "(%i) eval: No variable '%s' at level %i in %s near term:\r\n'", place,
                     name, cur_level(interp), zemloProcName(interp));
    // The context goes straight to the console as the tail of the message, so it is printed only
    // when the message itself was shown.
    if (zemloLastReportShown()) {
        print_context(p, ref, plain);
        if (plain && zemlo_expand_line >= 1) {
            printf("Check for problematic {*} operator");
            fflush(stdout);
        }
    }
}

}  // namespace

// For callers that want their own copy: text the longer overload only points at is copied into
// out, and on failure out is not assigned from it.
int substitute_var(zemloInterp *interp, zemloParser &p, const std::string &t, std::string &out) {
    const char *direct = nullptr;
    size_t len = 0;
    int rc = substitute_var(interp, p, t, out, &direct, &len);
    if (rc == 0 && direct) out.assign(direct, len);
    return rc;
}

// On 0 the text is either at *direct, with its length in *direct_len, or in out when *direct is
// null, so callers must test *direct first. On 1 nothing was resolved. *direct points at text held
// elsewhere, which the caller must not free.
int substitute_var(zemloInterp *interp, zemloParser &p, const std::string &t, std::string &out,
                   const char **direct, size_t *direct_len, zemloVar **source, zemloVarMemo *memo,
                   zemloValue **shared, zemloVarMemo *array_memo) {
    *direct = nullptr;
    if (source) *source = nullptr;
    if (shared) *shared = nullptr;
    if (!t.empty() && (t[0] == '$' || t[0] == '{')) {
        if (p.has_subscript) {
            // The array name is resolved without its leading dollars, then one fewer is put back
            // before the element's text: "$$a" gives one, "$a" or a name starting with "{" gives
            // none.
            size_t n = 0;
            while (n < t.size() && t[n] == '$') n++;
            char *elem = nullptr;
            if (evalResolveArray(interp, &p, t.c_str() + n, &elem) != 0) {
                zemloReportError(interp, "(%i) eval: No variable reference to '%s' at level %i\r\n",
                                 kPlaceIndirectArray, t.c_str(), cur_level(interp));
                zemloSetResult(interp, "", 0);
                return 1;
            }
            std::string ref(n > 0 ? n - 1 : 0, '$');
            ref += elem;
            free(elem);
            const char *v = zemloResolveVarRef(interp, ref.c_str());
            if (!v) {
                report_not_found(interp, p, kPlaceIndirectArray, t.c_str(), false);
                zemloSetResult(interp, "", 0);
                return 1;
            }
            out = v;
            return 0;
        }
        char *v = zemloDerefIndirect(interp, t.c_str());
        if (!v) {
            zemloReportError(interp, "(%i) eval: No variable reference to '%s' at level %i in %s\r\n",
                             kPlaceIndirect, t.c_str(), cur_level(interp), zemloProcName(interp));
            zemloSetResult(interp, "", 0);
            return 1;
        }
        // The dereferenced text belongs to this function, so it is copied before being freed.
        out = v;
        free(v);
        return 0;
    }
    if (p.has_subscript) {
        char *elem = nullptr;
        if (resolve_element(interp, &p, t.c_str(), direct, &elem, memo, shared, array_memo) != 0) {
            zemloReportError(interp, "(%i) eval: No variable reference to '%s' at level %i in %s\r\n",
                             kPlaceArray, t.c_str(), cur_level(interp), zemloProcName(interp));
            zemloSetResult(interp, "", 0);
            return 1;
        }
        if (*direct) {
            *direct_len = strlen(*direct);
            return 0;
        }
        // Success with neither a direct text nor an element text counts as an empty value.
        out = elem ? elem : "";
        free(elem);
        return 0;
    }
    zemloVar *v = zemloGetVarMemo(interp, t.c_str(), memo);
    if (!v) {
        report_not_found(interp, p, kPlacePlain, t.c_str(), true);
        zemloSetResult(interp, "", 0);
        return 1;
    }
    // Checked before the type, so an empty value of whatever type comes back through out, with
    // *direct and *source left null.
    if (!v->val || !*v->val) {
        out.clear();
    } else if (v->type == ZEMLO_VT_FIELD) {
        // A remembered field's text is copied once, by the caller, from the field.
        *direct = structfields::remembered_word(interp, t.data(), t.size(), direct_len);
        // Without a remembered text the field is read into out. A failed read returns 1 without
        // the result being cleared here, unlike the failures above.
        if (!*direct && structfields::read_item(interp, "item", t.c_str(), &out) != 0) return 1;
    } else if (v->type == ZEMLO_VT_DICTIONARY) {
        // The text kept beside the table: no new text while the table is unchanged.
        *direct = zemloDictKeptText(v, direct_len);
        // The source is named only when the kept text is handed out; the list built below is a
        // temporary copied into out and freed.
        if (*direct && source) *source = v;
        if (!*direct) {
            char *list = zemloDictToList(interp, v);
            out = list ? list : "";
            free(list);
        }
    } else {
        *direct = v->val;
        *direct_len = zemloTextLength(v);
        if (source) *source = v;
    }
    return 0;
}

// Falls back from the token start to the parse position, then to the start of the text.
void report_parse_error(zemloInterp *interp, const zemloParser &p) {
    const char *at = p.start ? p.start : p.p;
    if (!at || at < p.text) at = p.text;
    // Up to 30 characters are shown from here: for a spot at offset 50 that is offsets 20 to 49,
    // ending just before it, while for offset 12 it is 0 to 29, running past it.
    const char *from = at - 30 < p.text ? p.text : at - 30;
    char msg[257];
    // A long procedure name can fill the buffer; snprintf then cuts the message at 256 characters
    // and still terminates it.
    snprintf(msg, sizeof msg, "eval: Parse error in %s near term:\r\n'%-.*s'...",
             zemloProcName(interp), shown_length(p, from, 30), from);
    zemloSetErrorCode(interp, 1, msg);
}

}  // namespace evalx
