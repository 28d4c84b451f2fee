// Substitution outside the tokeniser: the subst engine and the expander of
// references inside references.
#include "engine/eval/subst.h"
#include "engine/eval/ref_depth.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/eval/setvar.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/struct_vars.h"
#include "engine/vars/variables.h"
#include "incw/texttest.h"

// Level for error messages; 0 stands for running with no call frame.
static int cur_level(zemloInterp *interp) {
    return interp->callframe ? interp->callframe->level : 0;
}

static char *to_heap(const std::string &s) { return zemlo_strndup(s.data(), s.size()); }

// ---- zemloSubst ------------------------------------------------------------

static bool subst_name_char(char c) {
    // The cast matters because isalnum is undefined for negative char values. Parentheses count as
    // name characters, so "$a(1)" is read as one reference, while a blank ends it.
    unsigned char u = static_cast<unsigned char>(c);
    return isalnum(u) || c == '\t' || c == ':' || c == '&' || c == '_' || c == '.' || c == '(' ||
           c == ')';
}

// Builds the result in one pass from left to right; inserted values and command results are not
// scanned again. Returns a heap string the caller frees, or null when text is null, a variable
// isn't found or an embedded script fails. Whatever was built up to then is dropped.
char *zemloSubst(zemloInterp *interp, const char *text, int do_vars, int do_cmds,
                 int do_backslashes) {
    if (!text) return nullptr;
    std::string out;
    const size_t n = strlen(text);
    for (size_t i = 0; i < n;) {
        char c = text[i];
        if (c == '$' && do_vars) {
            if (i + 1 < n && text[i + 1] == '{') {
                // The match length includes both braces. For "${ab}" m is 4, the name is the 2
                // characters between them, and i moves on by 5 to pass the "$" too. An empty "${}"
                // fails the m > 2 test and is copied as plain text.
                int m = match_bracket(text + i + 1, '{', '}');
                if (m > 2) {
                    std::string name(text + i + 2, static_cast<size_t>(m - 2));
                    const char *val = zemloResolveVarRef(interp, name.c_str());
                    if (!val) {
                        zemloReportError(interp, "%s: Variable '%s' not found at level %i in '%s'\r\n",
                                         "subst", name.c_str(), cur_level(interp),
                                         zemloProcName(interp));
                        return nullptr;
                    }
                    // Unescaping works in place, so it is done on a copy and the variable keeps
                    // its own text. The resize then cuts the string at its new end, should it have
                    // become shorter.
                    std::string v = val;
                    if (do_backslashes && !v.empty()) {
                        zemloUnescapeCrLfTab(&v[0]);
                        v.resize(strlen(v.c_str()));
                    }
                    out += v;
                    i += 1 + static_cast<size_t>(m);
                    continue;
                }
            } else if (i + 1 < n && subst_name_char(text[i + 1])) {
                size_t j = i + 1;
                while (j < n && subst_name_char(text[j])) j++;
                std::string ref(text + i + 1, j - i - 1);
                const char *val = zemloResolveVarRef(interp, ref.c_str());
                if (!val) {
                    zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n",
                                     "subst", ref.c_str(), cur_level(interp), zemloProcName(interp));
                    return nullptr;
                }
                std::string v = val;
                if (!v.empty()) {
                    zemloUnescapeCrLfTab(&v[0]);
                    v.resize(strlen(v.c_str()));
                }
                out += v;
                i = j;
                continue;
            }
            // Reached when no name follows the "$", which then stands for itself.
            out += c;
            i++;
            continue;
        }
        // A bracket right after a backslash is not run; both characters end up in the output.
        if (c == '[' && do_cmds && !(i > 0 && text[i - 1] == '\\')) {
            int m = match_bracket(text + i, '[', ']');
            if (m > 2) {
                std::string script(text + i + 1, static_cast<size_t>(m - 2));
                int code = zemloEval(interp, script.c_str(), 0);
                // Codes 0, 2 and 4 let the result text be inserted; any other code abandons the
                // whole substitution.
                if (code != 0 && code != 2 && code != 4) return nullptr;
                out += zemloResultText(interp);
                i += static_cast<size_t>(m);
                continue;
            }
        }
        out += c;
        i++;
    }
    return to_heap(out);
}

// ---- zemloSubstVarRefs --------------------------------------------------------

static bool ref_name_char(char c) {
    // Differs from subst_name_char: blanks and braces belong to the name, and "(" does not,
    // because subst_refs handles the subscript itself.
    unsigned char u = static_cast<unsigned char>(c);
    return isalnum(u) || c == '&' || c == ' ' || c == '\t' || c == ':' || c == '_' || c == '.' ||
           c == '{' || c == '}';
}

// Value of the variable or element a name (already expanded) stands for.
static bool value_of_name(zemloInterp *interp, const std::string &name, std::string &out) {
    // Appends to out and leaves it alone when there is no value. An array-shaped name gives true
    // even if the element has none, so the callers compare the size of out instead of using the
    // result.
    if (is_array_reference(name.c_str())) {
        std::string ref = "$" + name;
        char *v = zemloResolveArrayRef(interp, ref.c_str());
        if (v) {
            out += v;
            free(v);
        }
        return true;
    }
    zemloVar *var = zemloGetVar(interp, name.c_str(), -1);
    if (var && var->val) out += var->val;
    return var != nullptr;
}

static char *subst_refs(zemloInterp *interp, const char *text, bool *any);


// Expands inner through subst_refs, which makes the two mutually recursive. On false, result is
// unchanged; on true, the heap copy has been moved into it and freed.
static bool expand_into(zemloInterp *interp, const char *inner, std::string &result) {
    bool any = false;
    char *r = subst_refs(interp, inner, &any);
    if (!r) return false;
    result = r;
    free(r);
    return true;
}

// Returns a heap string, or null for empty text, nesting that is too deep, or text that produced
// nothing. With a holding "b" and b holding "5", "$$a" expands "$a" to "b" and then yields "5".
static char *subst_refs(zemloInterp *interp, const char *text, bool *any) {
    if (!text || !*text) return nullptr;
    // Tested before this call's own depth object is made; it bounds the recursion through
    // expand_into.
    if (ZemloRefDepth::too_deep()) return nullptr;
    ZemloRefDepth depth;
    std::string out;
    bool appended = false;
    const size_t n = strlen(text);
    size_t i = 0;
    while (i < n) {
        char c = text[i];
        if (c == '{') {
            int m = match_bracket(text + i, '{', '}');
            if (m > 0) {
                std::string inner(text + i + 1, static_cast<size_t>(m - 2));
                std::string r;
                if (expand_into(interp, inner.c_str(), r)) {
                    out += r;
                    appended = true;
                }
                i += static_cast<size_t>(m);
            } else {
                i++;  // an unmatched "{" is dropped
            }
            continue;
        }
        if (c == '$' && i + 1 < n && text[i + 1] == '{') {
            int m = match_bracket(text + i + 1, '{', '}');
            // Index of the closing brace, or n when there is none, in which case the rest of the
            // text is the name and the loop ends. The inside is expanded first: with b holding
            // "1", "${a$b}" reads the variable a1.
            size_t close = m > 0 ? i + 1 + static_cast<size_t>(m) - 1 : n;
            std::string inner(text + i + 2, close > i + 2 ? close - i - 2 : 0);
            std::string name;
            if (expand_into(interp, inner.c_str(), name)) {
                size_t before = out.size();
                value_of_name(interp, name, out);
                if (out.size() != before) appended = true;
            }
            i = close + 1;
            continue;
        }
        // The rest of the text, from the second "$" on, is expanded to give the name, so nothing
        // is left to scan afterwards.
        if (c == '$' && i + 1 < n && text[i + 1] == '$') {
            std::string name;
            if (expand_into(interp, text + i + 1, name)) {
                size_t before = out.size();
                value_of_name(interp, name, out);
                if (out.size() != before) appended = true;
            }
            break;
        }
        if (c == '$') {
            size_t j = i + 1;
            while (j < n && ref_name_char(text[j])) j++;
            std::string name(text + i + 1, j - i - 1);
            if (j < n && text[j] == '(') {
                // The subscript runs to the first ")" or, without one, to the end of the text. It
                // is handed on as written, not expanded here.
                size_t k = j;
                while (k < n && text[k] != ')') k++;
                if (k < n) k++;
                std::string ref = "$" + name + std::string(text + j, k - j);
                char *v = zemloResolveArrayRef(interp, ref.c_str());
                if (v) {
                    out += v;
                    appended = true;
                    free(v);
                }
                i = k;
                continue;
            }
            zemloVar *var = zemloGetVar(interp, name.c_str(), -1);
            if (var) {
                if (var->type == ZEMLO_VT_FIELD) {
                    char *t = zemloFieldText(var);
                    out += t ? t : "";
                    free(t);
                } else if (var->type == ZEMLO_VT_STRUCT) {
                    out += "<struct>";
                } else if (var->val) {
                    out += var->val;
                }
                // A variable that exists counts as output even when its value is empty, so the
                // caller gets "" and not null.
                appended = true;
                i = j;
                continue;
            }
            // Struct members are tried only after the full dotted name was not found as a
            // variable. For "p.x" the struct is "p" and the member is passed as "p.x".
            size_t dot = name.find('.');
            if (dot != std::string::npos) {
                char *t = resolveStructMember(interp, name.substr(0, dot).c_str(), name.c_str());
                if (t) {
                    out += t;
                    appended = true;
                    free(t);
                }
            }
            break;
        }
        out += c;
        appended = true;
        i++;
    }
    if (any) *any = appended;
    if (!appended) return nullptr;
    return to_heap(out);
}

char *zemloSubstVarRefs(zemloInterp *interp, const char *text) {
    return subst_refs(interp, text, nullptr);
}

// Two passes: the first yields a name, the second the value of that name. With a holding "b" and b
// holding "5", "$a" becomes "b", then "$b", then "5". The caller frees the result, which is null
// if either pass gives nothing.
char *zemloDerefIndirect(zemloInterp *interp, const char *text) {
    char *first = zemloSubstVarRefs(interp, text);
    if (!first) return nullptr;
    std::string ref = "$";
    for (const char *p = first; *p; p++) {
        if (p[0] == '\\' && p[1] == ' ') continue;
        ref += *p;
    }
    free(first);
    return zemloSubstVarRefs(interp, ref.c_str());
}

// Looks only at the spelling, not at whether the array exists. "a(1)" and "$a(1)" pass; "a()",
// "a(1" and "1(a)" don't. Text after the ")" is not examined, so "a(1)b" passes as well.
int is_array_reference(const char *text) {
    if (!text) return 0;
    if (*text == '$') text++;
    unsigned char c = static_cast<unsigned char>(*text);
    if (!(isalpha(c) || c == '&' || c == '.' || c == '_')) return 0;
    const char *open = strchr(text + 1, '(');
    if (!open) return 0;
    const char *close = strchr(open + 1, ')');
    if (!close || close == open + 1) return 0;
    return 1;
}
