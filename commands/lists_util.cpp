/*
 * Cuts list text into elements, writes elements back as list text and hands finished text to the
 * interpreter as its result. Word and list splits go through zemloSplitKept, which can reuse a
 * split kept with a variable or value block, while line splits are made afresh. On the way out,
 * put_braced is the base of the other two writers; put_element adds the {} for an empty element,
 * which add_braced leaves to its caller. The remaining helpers read index words and report
 * refusals and exceptions.
 */
#include "commands/lists_util.h"

#include <string.h>

#include "engine/core/errors.h"
#include "engine/core/short_result.h"
#include "engine/values/value.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/strarray.h"

namespace listcmd {

int level(zemloInterp *interp) { return (interp && interp->callframe) ? interp->callframe->level : 0; }

void split_words(const char *text, Elements &out, zemloVar *source) {
    zemloSplitKept(source, text, ZEMLO_SPLIT_WORDS, out);
}

void split_list(const char *text, Elements &out, short keep_empty, int *quote_eol, zemloVar *source,
                zemloValue *block) {
    zemloSplitKept(source, text, keep_empty ? ZEMLO_SPLIT_LIST_EMPTY : ZEMLO_SPLIT_LIST, out, block);
    if (quote_eol) *quote_eol = out.quote_eol;
}

void split_lines(const char *text, Elements &out) { out.count = zemloSplitListLines(text, &out.items, 0); }

void put_braced(std::string &out, const char *e) {
    // Null adds nothing, and braces already inside e are copied without change.
    if (!e) return;
    if (strchr(e, ' ') || strchr(e, '\t')) {
        out += '{';
        out += e;
        out += '}';
    } else {
        out += e;
    }
}

void put_element(std::string &out, const char *e) {
    if (!e || !*e)
        out += "{}";
    else
        put_braced(out, e);
}

void add_braced(std::string &out, const char *e) {
    if (!out.empty()) out += ' ';
    put_braced(out, e);
}

int plain_index(const char *w) {
    int i = 0, n = 0;
    // Stopping at nine digits keeps i within an int. A tenth character leaves w[n] non-zero, so
    // 1234567890 gives -1, as do an empty word and 12a, while 007 gives 7.
    for (; n < 9 && w[n] >= '0' && w[n] <= '9'; n++) i = i * 10 + (w[n] - '0');
    return n > 0 && !w[n] ? i : -1;
}

bool begins_end(const char *word, bool nocase) {
    if (!word) return false;
    if (!nocase) return strncmp(word, "end", 3) == 0;
    const char *want = "end";
    for (int i = 0; i < 3; i++) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        // A word shorter than three letters fails here on its terminator, so nothing past its end
        // is read.
        if (c != want[i]) return false;
    }
    return true;
}

void set_result(zemloInterp *interp, const std::string &text) { zemloSetResult(interp, text.c_str(), 0); }

void set_list_result(zemloInterp *interp, zemloListBuilder &b) {
    // A short text is copied by whoever keeps it: set as it stands, unless
    // its elements come along (splitting it again costs more than sharing).
    if (b.text.size() < ZEMLO_SHARE_RESULT_FROM && !b.safe) {
        const int n = static_cast<int>(b.text.size());
        if (!zemloSetShortResult(interp, b.text.c_str(), n)) zemloSetResult(interp, b.text.c_str(), n);
        return;
    }
    zemloValue *v = zemloListValue(b);
    if (!v) {
        set_result(interp, b.text);
        return;
    }
    zemloSetResultValue(interp, v);
    // Drops the reference held here, and only after the result has been set from v.
    zemloValueRelease(v);
}

bool refuse_const(zemloInterp *interp, const char *cmd, const char *name) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    // A name with no variable is not refused, so the command may go on to create it.
    if (!v || !v->is_constant) return false;
    zemloReportError(interp, "%s: Can't assign to const '%s' at level %i in %s\r\n", cmd, name, level(interp),
                     zemloProcName(interp));
    return true;
}

void report_exception(const char *where) { zemloReportException(where, nullptr); }

}  // namespace listcmd
