// unset: removes variables, array elements and whole arrays by name or by
// wildcard pattern.
#include <string.h>

#include <string>

#include "commands/array_command.h"
#include "commands/structs.h"
#include "commands/var_util.h"
#include "commands/variable_commands.h"
#include "engine/core/errors.h"
#include "engine/eval/escapes.h"
#include "engine/eval/setvar.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"
#include "incw/texttest.h"

using varcmd::level;

namespace {

// Removes the variables that the words of a command name. The handler collects the options first,
// so one that follows a name still applies to it, then passes each name to the element, glob or
// plain remover. All three consult the same check for constants before they remove anything. The
// handler counts the names still pending, and that count, -nocomplain and the last glob outcome
// settle the final result unless a remover ended the command earlier.
struct UnsetOptions {
    bool glob = false, quiet = false, allow_const = false, nocase = false;
};

// From the refusal checks kRemoved means just that v may go; nothing has been removed yet. From
// unset_plain, kKept leaves the name pending and the command goes on.
enum Outcome { kRemoved, kKept, kStop };

zemloCallFrame *frame_of(zemloInterp *interp, const char **name) {
    zemloCallFrame *f = interp->callframe;
    // A leading "::" selects the outermost frame, and the caller's pointer is moved past it to the
    // bare name. The frame must not be null, which the handler checks beforehand.
    if ((*name)[0] == ':' && (*name)[1] == ':') {
        *name += 2;
        while (f->parent) f = f->parent;
    }
    return f;
}

// Refusals shared by the element, glob and plain forms; kKept when v may not go.
Outcome refuse_const(zemloInterp *interp, const char *cmd, const char *shown, zemloVar *v,
                     const UnsetOptions &o) {
    if (!v->is_constant || o.allow_const) return kRemoved;
    varcmd::set_result(interp, "0");
    if (!o.quiet)
        zemloReportError(interp, "%s %s: Can't unset const '%s' (use -const) at level %i in %s\r\n",
                         cmd, shown, v->name, level(interp), zemloProcName(interp));
    return kKept;
}

Outcome refuse_static(zemloInterp *interp, const char *cmd, zemloVar *v, const UnsetOptions &o,
                      const char *result) {
    // A constant passes here, because refuse_const runs first and lets one through only with
    // -const. Swapping the two checks would break that.
    if (!v->is_protected || v->is_constant) return kRemoved;
    varcmd::set_result(interp, result);
    if (!o.quiet)
        zemloReportError(interp, "%s: Static variable '%s' is protected at level %i in %s\r\n", cmd,
                         v->name, level(interp), zemloProcName(interp));
    return kKept;
}

// name(sub): the element goes when the first matching array holds it.
int unset_element(zemloInterp *interp, const char *cmd, const std::string &word,
                  const UnsetOptions &o) {
    size_t open = word.find('(', 1);
    std::string base = word.substr(0, open);
    // m counts both brackets: for "a(xy)" it is 4, so the subscript is the 2 characters after the
    // opening one. Without a match the subscript starts out empty.
    int m = match_bracket(word.c_str() + open, '(', ')');
    std::string sub = m >= 2 ? word.substr(open + 1, static_cast<size_t>(m - 2)) : std::string();
    sub = zemloElementSubscript(sub);
    zemloVar *v = zemloGetVarGlob(interp, base.c_str(), o.nocase ? 1 : 0, -1);
    // A constant array keeps its elements unless -const allows removing them.
    if (v && v->table && refuse_const(interp, cmd, word.c_str(), v, o) == kKept) return o.quiet ? 0 : 1;
    // The array is marked changed only after an element was really erased; vwait polls that flag.
    if (v && v->table && !sub.empty() && v->table->erase(sub.c_str())) {
        v->changed = 1;
        zemloValueChanged(v);
        varcmd::set_result(interp, "1");
        return 0;
    }
    varcmd::set_result(interp, "0");
    if (o.quiet) return 0;
    zemloReportError(interp, "%s: %s unsetting array element '%s' at level %i in %s\r\n", cmd,
                     "Error", word.c_str(), level(interp), zemloProcName(interp));
    varcmd::set_result(interp, "0");
    return 1;
}

// -glob: every matching variable of the frame, in list order. Returns 1
// when something matched, -1 when the command ends with an error.
int unset_glob(zemloInterp *interp, const char *cmd, const std::string &pattern,
               const UnsetOptions &o) {
    const char *pat = pattern.c_str();
    // pat may lose its "::" here, while pattern keeps the word as typed for the messages.
    zemloCallFrame *f = frame_of(interp, &pat);
    bool matched = false;
    for (zemloVar *v = f->variables; v;) {
        // Taken before v can be removed, since v must not be read afterwards.
        zemloVar *next = v->next;
        if (!v->name || !wildcard_match(v->name, pat, o.nocase ? 1 : 0)) {
            v = next;
            continue;
        }
        matched = true;
        if (refuse_const(interp, cmd, pattern.c_str(), v, o) == kKept) {
            // With -nocomplain a refusal ends the scan: matches further down the list stay, and
            // the call still returns 1.
            if (o.quiet) break;
            return -1;
        }
        // Only auto and pointer variables are removed here. An array is an error, or stays in
        // place with -nocomplain; other types stay too, but count as matched.
        if (v->type == ZEMLO_VT_AUTO || v->type == ZEMLO_VT_POINTER) {
            if (refuse_static(interp, cmd, v, o, "") == kKept) {
                if (o.quiet) break;
                return -1;
            }
            zemloRemoveVar(f, v);
        } else if (v->type == ZEMLO_VT_ARRAY && !o.quiet) {
            zemloReportError(interp, "%s: Can't unset array '%s' (use array unset) at level %i in %s\r\n",
                             cmd, v->name, level(interp), zemloProcName(interp));
            return -1;
        }
        v = next;
    }
    return matched ? 1 : 0;
}

// One plain name. kStop ends the command with code 1 whatever the options.
Outcome unset_plain(zemloInterp *interp, const char *cmd, const std::string &word,
                    const UnsetOptions &o) {
    const char *bare = word.c_str();
    zemloCallFrame *f = frame_of(interp, &bare);
    // The lookup takes the whole word, "::" included; bare serves only to pick the frame for the
    // removal.
    zemloVar *v = zemloGetVar(interp, word.c_str(), -1);
    if (!v) {
        if (!o.quiet)
            zemloReportError(interp, "%s: '%s' not found at level %i in %s\r\n", cmd, word.c_str(),
                             level(interp), zemloProcName(interp));
        return kKept;
    }
    // A constant struct goes only with -const, as every other constant does.
    if (v->type == ZEMLO_VT_STRUCT && refuse_const(interp, cmd, word.c_str(), v, o) == kKept) return kKept;
    if (v->type == ZEMLO_VT_STRUCT)
        return zemloStructUnset(interp, word.c_str(), !o.quiet) == 0 ? kRemoved : kKept;
    // Tested before the constant check, so -const makes no difference to a field.
    if (v->type == ZEMLO_VT_FIELD) {
        zemloSetErrorCode(interp, 6, cmd);
        varcmd::set_result(interp, "0");
        return kStop;
    }
    if (refuse_const(interp, cmd, word.c_str(), v, o) == kKept) return kKept;
    if (refuse_static(interp, cmd, v, o, "0") == kKept) return kKept;
    switch (v->type) {
    case ZEMLO_VT_AUTO:
    case ZEMLO_VT_POINTER:
    case ZEMLO_VT_DICTIONARY:
        zemloRemoveVar(f, v);
        return kRemoved;
    case ZEMLO_VT_ARRAY: {
        // Arrays go through the array command's own unset, with -const and -nocomplain passed on
        // so that it works under the same options.
        std::vector<std::string> words = {"array", "unset", word};
        if (o.allow_const) words.push_back("-const");
        if (o.quiet) words.push_back("-nocomplain");
        if (varcmd::run_handler(interp, zemloCommandArray, words) == 0) return kRemoved;
        zemloReportError(interp, "%s: Failed to unset array '%s' at level %i in %s\r\n", cmd,
                         word.c_str(), level(interp), zemloProcName(interp));
        varcmd::set_result(interp, "0");
        return kKept;
    }
    default:
        zemloReportError(interp, "%s: Unhandled var type '%s' for '%s' at level %i in %s\r\n", cmd,
                         zemloTypeName(v->type), word.c_str(), level(interp), zemloProcName(interp));
        varcmd::set_result(interp, "0");
        return kStop;
    }
}

}  // namespace

int zemloCommandUnset(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    if (!interp->callframe) return 1;
    UnsetOptions o;
    for (int i = 2; i < argc; i++) {
        const char *w = varcmd::word(argc, argv, i);
        if (strcmp(w, "-glob") == 0) o.glob = true;
        else if (strcmp(w, "-nocomplain") == 0) o.quiet = true;
        else if (strcmp(w, "-const") == 0) o.allow_const = true;
        else if (strcmp(w, "-nocase") == 0) o.nocase = true;
    }
    const char *cmd = argv[0];
    // Names not removed so far. For "unset a b" with b missing it goes 1, 0, 1 and stays there, so
    // the result is 0 and the code 1.
    int pending = 0;
    bool last_matched = false;
    for (int i = 1; i < argc; i++) {
        const char *w = varcmd::word(argc, argv, i);
        // Skips the options, and so also any name that begins with "-".
        if (w[0] == '-') continue;
        pending++;
        std::string name = w;
        if (name.find('\\') != std::string::npos) {
            zemloUnescapeCrLfTab(&name[0]);
            // Unescaping works in place and can shorten the text, so the string is cut at its new
            // NUL.
            name.resize(strlen(name.c_str()));
        }
        // An element ends the command with its own code: "unset a b(1) c" handles a and b(1) but
        // does not reach c.
        if (name.find('(', 1) != std::string::npos) return unset_element(interp, cmd, name, o);
        if (o.glob) {
            int r = unset_glob(interp, cmd, name, o);
            if (r < 0) return 1;
            last_matched = r > 0;
            if (last_matched) pending--;
            continue;
        }
        Outcome out = unset_plain(interp, cmd, name, o);
        if (out == kStop) return 1;
        if (out == kRemoved) pending--;
    }
    // With -glob the last pattern decides. If x* matches nothing and y* does, "x* y*" succeeds
    // with one name still pending, while "y* x*" fails.
    if (o.quiet || (o.glob && last_matched) || pending == 0) {
        varcmd::set_result(interp, "1");
        return 0;
    }
    varcmd::set_result(interp, "0");
    return 1;
}
