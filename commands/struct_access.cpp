// Reading and writing fields (`=>`, `->`), running a field's text (`=>>`),
// making a struct from a template (`new`), and the two small operators `<=>`
// and `@>`.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/struct_internal.h"
#include "commands/struct_util.h"
#include "commands/structs.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/textutil.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/vars/field_sites.h"
#include "engine/vars/memory_guard.h"
#include "incw/assoclist.h"
#include "incw/crt_numbers.h"
#include "incw/strarray.h"

using structcmd::level;

namespace {

// Serves both address refusals in struct_put: a member text that reads as 0 and an address
// field_block_at does not accept. The reporter's return value becomes the command's code.
int invalid_address(zemloInterp *interp) {
    return zemloReportError(interp, "struct put: Invalid address at level %i in %s\r\n", level(interp),
                            zemloProcName(interp));
}

// The field remembered for the text, found first where memo, the site's
// memo for it (or NULL), says, which is told where the table holds it.
const structfields::FieldSite *remembered_site(zemloInterp *interp, const char *member, bool by_last_part,
                                               zemloVarMemo *memo) {
    using namespace structfields;
    SiteRef ref;
    if (memo) {
        // A hit through the memo ends here, before the member text is looked at.
        ref = site_ref_in(*memo);
        if (const FieldSite *site = site_at(interp, ref, by_last_part)) return site;
    }
    // site_for is given ref to fill in just when there is a memo to keep it. The memo is written
    // on a hit alone, so a text that names no field leaves it as it was.
    const FieldSite *site = site_for(interp, member, by_last_part, memo ? &ref : nullptr);
    if (site && memo) keep_site_ref(*memo, ref);
    return site;
}

// The put into a remembered field (NULL: none): true when made. Any refusal
// leaves all to the search, which reports it.
inline bool put_at(zemloInterp *interp, const structfields::FieldSite *site, const char *value, long length) {
    // A constant is turned away without a message, since the search that follows in struct_put
    // ends in refuse_const, which words the refusal.
    if (!site || site->m->is_constant) return false;
    size_t n = strlen(value);
    // A length of -1 means no limit was given. The count written is the smallest of text, length
    // and field: "abcdef" with length 4 into a field of 3 bytes writes 3.
    if (length > 0 && static_cast<size_t>(length) < n) n = static_cast<size_t>(length);
    if (n > site->size) n = site->size;
    if (!structfields::site_put(*site, value, n)) return false;
    // The result is the field's address as text, as on the searched path, so a script can't tell
    // which path made the put.
    zemloSetResult(interp, site->address_text, site->address_len);
    return true;
}

// The put through the member remembered for the text.
bool put_remembered(zemloInterp *interp, const char *member, const char *value, long length, zemloVarMemo *memo) {
    return put_at(interp, remembered_site(interp, member, false, memo), value, length);
}

// `=>`, memo the site's for the member text or NULL.
int struct_put(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *member = argv[1] ? argv[1] : "";
    const char *value = argv[2] ? argv[2] : "";
    // A remembered member text has its ".", and without a length there is
    // nothing else to refuse first.
    if (argc == 3 && put_remembered(interp, member, value, -1, memo)) return 0;
    if (!strchr(member, '.')) return structfields::requires_dot(interp, argv[0], member);
    // Stays -1 when no length word is given; a given length is refused unless above 0, so the two
    // can't be confused.
    long length = -1;
    if (argc > 3) {
        length = crt_atol(argv[3]);
        if (length <= 0)
            return zemloReportError(interp, "struct %s: Invalid struct member length '%s' at level %i in %s\r\n",
                                    argv[0], argv[3], level(interp), zemloProcName(interp));
    }
    // With a length word the remembered field is tried just after that word has passed its check.
    // Tried earlier, a bad length would go unreported whenever the field was known.
    if (argc > 3 && put_remembered(interp, member, value, length, memo)) return 0;
    zemloVar *s = structfields::struct_of(interp, member);
    if (!s) {
        // The strchr here can't give NULL, as a member without a "." was refused above. For "pt.x"
        // the name reported is "pt".
        std::string name(member, static_cast<size_t>(strchr(member, '.') - member));
        return zemloReportError(interp, "struct put: Struct variable '%s' not found at level %i in %s\r\n",
                                name.c_str(), level(interp), zemloProcName(interp));
    }
    if (!structfields::is_struct(s))
        return zemloReportError(interp, "%s %s: Unexpected error at level %i in %s\r\n", argv[0], member,
                                level(interp), zemloProcName(interp));
    zemloVar *m = structfields::member_named(interp, s, member, false);
    if (!m)
        return zemloReportError(interp, "struct put: Struct member '%s' not found at level %i in %s\r\n", member,
                                level(interp), zemloProcName(interp));
    // Must come before the fill below, or a constant field would lose its bytes before being
    // refused.
    if (structcmd::refuse_const(interp, argv[0], member, m)) return 1;
    // A member variable's own text is the decimal address of its field; the field's bytes live in
    // the struct's block.
    int64_t a = crt_atoi64(zemloVarText(m));
    size_t field = 0;
    if (a == 0) return invalid_address(interp);
    if (m->length <= 0)
        return zemloReportError(interp, "struct put: Field size %li <= 0 at level %i in %s\r\n",
                                static_cast<long>(m->length), level(interp), zemloProcName(interp));
    // The address goes in by value and comes back through the same variable, with the number of
    // bytes that may be written in field. The steps below rely on these two and not on the
    // member's text and length.
    if (!structfields::field_block_at(m, a, &a, &field)) return invalid_address(interp);
    size_t n = strlen(value);
    if (length > 0 && static_cast<size_t>(length) < n) n = static_cast<size_t>(length);
    // A text longer than the field is cut, never run into the next field. One that fills the field
    // exactly is stored with no NUL after it.
    if (n > field) n = field;
    // The whole field is zeroed first, so a shorter text leaves no tail of the old one: "hi" into
    // 8 bytes gives two letters and six zeros.
    memguard_fill(a, 0, field);
    memguard_write(a, value, n);
    // Reached after the checks have passed, so what is remembered is a member that was found, not
    // constant and had a valid address. The next put with this text can then skip the search.
    structfields::remember_site(interp, member, false, s, m);
    structcmd::set_result_i64(interp, a);
    return 0;
}

}  // namespace

int zemloCommandStructPut(zemloInterp *interp, int argc, char **argv, void *) {
    return struct_put(interp, argc, argv, nullptr);
}

// Here memo must not be NULL, as it is dereferenced at once. If the quick put is refused,
// struct_put starts over with the full checks and does the reporting.
int zemloStructPutWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo) {
    // The field the site's text was found to name, while it holds.
    if (argc == 3 && argv[2] &&
        put_at(interp, structfields::site_at(interp, structfields::site_ref_in(*memo), false), argv[2], -1))
        return 0;
    return struct_put(interp, argc, argv, memo);
}

int zemloCommandStructItem(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return zemloStructItem(interp, argv[0], argv[1] ? argv[1] : "");
}

// Tries three ways, cheapest first: the field in the memo, then the one remembered for the member
// text, then the full zemloStructItem, which also handles the failures.
int zemloStructItemWithMemo(zemloInterp *interp, int argc, char **argv, zemloVarMemo *memo) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const structfields::FieldSite *site = structfields::site_at(interp, structfields::site_ref_in(*memo), true);
    if (!site && argv[1]) site = remembered_site(interp, argv[1], true, memo);
    if (!site) return zemloStructItem(interp, argv[0], argv[1] ? argv[1] : "");
    // The field's bytes up to its first NUL: a text of none is the empty one.
    size_t len = 0;
    const char *bytes = structfields::site_text(*site, &len);
    zemloSetResult(interp, len ? bytes : "", static_cast<int>(len));
    return 0;
}

// The field's text is a script: running it is what this command is for.
int zemloCommandStructDereference(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // A count of 2 is passed so that just the member is read; the further words are kept for the
    // script.
    int code = zemloCommandStructItem(interp, 2, argv, nullptr);
    if (code != 0) return code;
    // Copied out of the interpreter because the text is extended below and then run, and running
    // it can set a new result.
    std::string script = zemloResultText(interp);
    if (script.empty()) return 0;
    // Words after the member are added in braces: a field holding "show", run with the words a and
    // "b c", becomes "show {a} {b c}".
    for (int i = 2; i < argc; i++) ((script += " {") += argv[i] ? argv[i] : "") += "}";
    return zemloEval(interp, script.c_str(), 0);
}

int zemloCommandStructCompare(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    // Compares bytes as text, not as numbers, so "10" against "9" gives -1. The sign is reduced to
    // -1, 0 or 1 because strcmp promises no particular value.
    int c = strcmp(argv[1] ? argv[1] : "", argv[2] ? argv[2] : "");
    structcmd::set_result(interp, c < 0 ? "-1" : c > 0 ? "1" : "0");
    return 0;
}

// Substitutes commands and backslashes (not variables) and runs the text.
int zemloCommandSubstEval(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    char *text = zemloSubstAdapter(interp, argv[1] ? argv[1] : "", 0, 1, 1);
    // A bracketed command that ended the run leaves nothing to run.
    if (!text && zemloPendingEnding()) return zemloPendingEnding();
    // The substituted text is a heap buffer this function must free. It is copied first so that
    // the free needn't wait for the evaluation.
    std::string script = text ? text : "";
    free(text);
    // Set before the run, so the text itself is the result until the script sets another; an empty
    // text shows as {}.
    structcmd::set_result(interp, script.empty() ? "{}" : script);
    return zemloEval(interp, script.c_str(), 0);
}

int zemloCommandNew(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *tname = argv[1] ? argv[1] : "", *name = argv[2] ? argv[2] : "";
    // The new name must be free before anything is made, because creation would otherwise set the
    // existing variable to "0".
    if (zemloVar *e = zemloGetVar(interp, name, -1))
        return zemloReportError(interp, e->is_constant ? "%s: Constant '%s' already exists at level %i in %s\r\n"
                                                       : "%s: Variable '%s' already exists at level %i in %s\r\n",
                                argv[0], name, level(interp), zemloProcName(interp));
    zemloVar *t = zemloGetVar(interp, tname, -1);
    if (!t || t->type != ZEMLO_VT_STRUCT)
        return zemloReportError(interp, "%s: Source template '%s' not found at level %i in %s\r\n", argv[0], tname,
                                level(interp), zemloProcName(interp));
    if (!t->members)
        return zemloReportError(interp, "%s: %s source struct at level %i in %s\r\n", argv[0], "Invalid",
                                level(interp), zemloProcName(interp));
    std::string prefix = structfields::last_part(tname) + ".";
    std::vector<std::string> found;
    long total = 0;
    // Members are looked up in the frame that holds the template, which need not be the current
    // one.
    zemloCallFrame *f = structfields::frame_holding(interp, structfields::holder(t));
    for (AssocNode *n = t->members->head; n; n = n->next) {
        zemloVar *m = structfields::member_in(f, n);
        // A list entry whose variable is no longer found adds neither a field nor any size.
        if (!m) continue;
        std::string field = m->name;
        // Scope goes first, then the template's name: with the prefix "pt.", a member "::pt.x"
        // becomes "pt.x" and then "x".
        size_t scope = field.rfind("::");
        if (scope != std::string::npos) field.erase(0, scope + 2);
        if (field.compare(0, prefix.size(), prefix) == 0) field.erase(0, prefix.size());
        // Builds the "name size" form that split_field takes apart again, such as "x 4".
        found.push_back(field + " " + std::to_string(m->length));
        // The new struct is as large as its fields together. Spare bytes the template was declared
        // with are not carried over: two fields of 4 in a 16 byte template give 8.
        total += m->length;
    }
    char **fields = nullptr;
    int count = structcmd::make_argv(&fields, found);
    // A template with no usable member gives a count of 0, skips creation and ends in the report
    // below. Values are not copied, just names and sizes.
    int64_t block = count ? zemloStructCreateVars(interp, name, total, count, fields, nullptr) : 0;
    argv_free(&fields, count);
    if (!block)
        return zemloReportError(interp, "%s: Source template '%s' not found at level %i in %s\r\n", argv[0], tname,
                                level(interp), zemloProcName(interp));
    return 0;
}
