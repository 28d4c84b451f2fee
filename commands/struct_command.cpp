// The struct command: its subcommands, and a struct made for any other word.
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/pointers.h"
#include "commands/struct_internal.h"
#include "commands/struct_util.h"
#include "commands/structs.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/textutil.h"
#include "engine/vars/memory_guard.h"
#include "incw/assoclist.h"
#include "incw/crt_numbers.h"
#include "incw/texttest.h"

using structcmd::level;

namespace {

// Ignores case, so "SIZE" is the subcommand too. A struct whose name equals a subcommand therefore
// needs the explicit create form.
bool is(const char *word, const char *name) { return zemlo_stricmp(word, name) == 0; }

struct UnsetOptions {
    bool complain = true, allow_const = false, nocase = false, glob = false;
};

// Scans from the fourth word, as the third is the first name. Options count wherever they stand
// after it and apply to names before them as well. Unlike subcommands, they are matched with case.
UnsetOptions unset_options(int argc, char **argv) {
    UnsetOptions o;
    for (int i = 3; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        if (strcmp(w, "-nocomplain") == 0) o.complain = false;
        if (strcmp(w, "-const") == 0) o.allow_const = true;
        if (strcmp(w, "-nocase") == 0) o.nocase = true;
        if (strcmp(w, "-glob") == 0) o.glob = true;
    }
    return o;
}

// Hands back the code of the failed unset, not the one the reporter returns.
int report_unset(zemloInterp *interp, char **argv, const char *name, int code) {
    zemloReportError(interp, "%s %s: Error unsetting '%s' at level %i in %s\r\n", argv[0], argv[1], name,
                     level(interp), zemloProcName(interp));
    return code;
}

// Every variable of the frame that the pattern names, struct or not.
int unset_glob(zemloInterp *interp, char **argv, const char *pattern, const UnsetOptions &o, bool *stop) {
    bool root = pattern[0] == ':' && pattern[1] == ':';
    // Names are matched without the leading "::": "::pt*" becomes "pt*", tried against the
    // variables of the outermost frame.
    const char *bare = root ? pattern + 2 : pattern;
    zemloCallFrame *f = interp->callframe;
    while (root && f->parent) f = f->parent;
    // Names are copied before anything is removed, since unsetting changes the list being walked
    // and can take further variables with it.
    std::vector<std::string> names;
    for (zemloVar *v = f->variables; v; v = v->next)
        if (v->name && wildcard_match(v->name, bare, o.nocase ? 1 : 0)) names.push_back(v->name);
    int code = 0;
    for (const std::string &n : names) {
        // The "::" is put back for the lookup, so that a root variable is found from inside a
        // procedure and not mistaken for a local one of the same name.
        std::string full = root ? "::" + n : n;
        zemloVar *v = zemloGetVar(interp, full.c_str(), -1);
        if (!v) continue;  // went with a struct removed before it
        // Checked as each name's turn comes, so matches ahead of the constant are already gone
        // when this stops the run.
        if (v->is_constant && !o.allow_const) {
            structcmd::set_result(interp, "0");
            *stop = true;
            if (!o.complain) return 0;
            zemloReportError(interp, "%s %s: Can't unset const '%s' (use -const) at level %i in %s\r\n", argv[0],
                             pattern, n.c_str(), level(interp), zemloProcName(interp));
            return 1;
        }
        code = zemloStructUnset(interp, full.c_str(), o.complain);
        // With -nocomplain a failure doesn't stop the loop, and the code is overwritten by the
        // next name's.
        if (code && o.complain) {
            *stop = true;
            return report_unset(interp, argv, full.c_str(), code);
        }
    }
    // The code of the last unset tried, or 0 when the pattern matched nothing.
    return code;
}

int unset(zemloInterp *interp, int argc, char **argv) {
    UnsetOptions o = unset_options(argc, argv);
    int code = 0;
    for (int i = 2; i < argc; i++) {
        const char *name = argv[i] ? argv[i] : "";
        // Words starting with "-" are taken for options, known or not, so a variable so named
        // can't be unset through this command.
        if (name[0] == '-') continue;
        if (o.glob) {
            bool stop = false;
            code = unset_glob(interp, argv, name, o, &stop);
            // stop separates "end the whole command" from a plain code: a constant met under
            // -nocomplain gives code 0 and must still keep later patterns from running.
            if (stop) return code;
            continue;
        }
        zemloVar *v = zemloGetVar(interp, name, -1);
        if (v && v->is_constant && !o.allow_const) {  // as the pattern form refuses it
            structcmd::set_result(interp, "0");
            if (!o.complain) return 0;
            return zemloReportError(interp, "%s %s: Can't unset const '%s' (use -const) at level %i in %s\r\n",
                                    argv[0], name, name, level(interp), zemloProcName(interp));
        }
        // A name that wasn't found is passed on as well, and zemloStructUnset decides its code.
        code = zemloStructUnset(interp, name, o.complain);
        if (code && o.complain) return report_unset(interp, argv, name, code);
    }
    return code;
}

int size(zemloInterp *interp, char **argv) {
    // The word is there because the dispatcher refuses fewer than three words. The type isn't
    // checked, so this gives the length of any variable, a single field included.
    zemloVar *v = zemloGetVar(interp, argv[2], -1);
    if (!v)
        return zemloReportError(interp, "%s: '%s' not found at level %i in %s\r\n", "struct size", argv[2],
                                level(interp), zemloProcName(interp));
    char buf[32];
    // Narrowed to 32 bits before widening, so the stored length prints as an unsigned number
    // without sign extension.
    snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(v->length)));
    structcmd::set_result(interp, buf);
    return 0;
}

int clear(zemloInterp *interp, char **argv) {
    zemloVar *v = zemloGetVar(interp, argv[2], -1);
    if (structcmd::refuse_const(interp, "struct clear", argv[2], v)) return 1;
    int64_t a = 0;
    size_t n = 0;
    // A struct clears its whole block, a field just its own bytes. Any other type leaves live
    // false and is reported as not found.
    bool live = v && (v->type == ZEMLO_VT_STRUCT ? structfields::struct_block(v, &a, &n)
                                                 : v->type == ZEMLO_VT_FIELD && structfields::field_block(v, &a, &n));
    // The block is looked up before the fill, which needs the address and size that lookup gives.
    if (!live || !memguard_fill(a, 0, n))
        return zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", "struct clear",
                                argv[2], level(interp), zemloProcName(interp));
    return 0;
}

int copy(zemloInterp *interp, char **argv) {
    const char *tname = argv[2], *sname = argv[3];
    zemloVar *t = zemloGetVar(interp, tname, -1);
    if (!t)
        return zemloReportError(interp, "struct copy: Target struct '%s' does not exist at level %i in %s\r\n",
                                tname, level(interp), zemloProcName(interp));
    // Only the target is tested for being constant; a constant source may be read.
    if (structcmd::refuse_const(interp, "struct copy", tname, t)) return 1;
    int64_t ta = 0, sa = 0;
    size_t tn = 0, sn = 0;
    if (!structfields::struct_block(t, &ta, &tn))
        return zemloReportError(interp, "struct copy: Invalid target struct '%s' at level %i in %s\r\n", tname,
                                level(interp), zemloProcName(interp));
    zemloVar *s = zemloGetVar(interp, sname, -1);
    bool valid;
    if (s) {
        valid = structfields::struct_block(s, &sa, &sn);
        // Structs given by name must match in size exactly, even where the larger could supply
        // enough bytes.
        if (valid && sn != tn)
            return zemloReportError(interp, "struct copy: Source struct (%li) differs from target (%li) at level %i in %s\r\n",
                                    static_cast<long>(sn), static_cast<long>(tn), level(interp), zemloProcName(interp));
    } else {
        // A source that is no variable is read as an address. It must be the very start of a
        // struct block and hold at least the target's size: for an 8 byte target a 12 byte block
        // passes by address, though a 12 byte struct by name is refused.
        sa = crt_atoi64(sname);
        int64_t start = 0;
        int kind = 0;
        valid = memguard_find(sa, &start, &sn, &kind) && start == sa && kind == ZEMLO_BLOCK_STRUCT && sn >= tn;
    }
    if (!valid || !memguard_copy(ta, sa, tn))
        return zemloReportError(interp, "struct copy: Invalid source struct '%s' at level %i in %s\r\n", sname,
                                level(interp), zemloProcName(interp));
    // The result is the number of bytes copied, which is the target's size.
    structcmd::set_result_i64(interp, static_cast<int64_t>(tn));
    return 0;
}

// The command named, run with the words from the subcommand on.
int forward(zemloInterp *interp, int argc, char **argv, const char *name) {
    zemloCmd *cmd = zemloGetCommand(interp, name);
    // A script procedure is refused because the call below needs a native handler and its private
    // data.
    if (!cmd || cmd->is_proc || !cmd->handler)
        return zemloReportError(interp, "%s %s: Unhandled command at level %i in %s\r\n", argv[0], argv[1],
                                level(interp), zemloProcName(interp));
    // Dropping the first word makes the subcommand word zero, so the handler sees "dump" as its
    // own name.
    return zemloCallHandler(interp, cmd->handler, argc - 1, argv + 1, cmd->privdata);
}

}  // namespace

int zemloCommandStruct(zemloInterp *interp, int argc, char **argv, void *) {
    // This check is what lets size, clear and copy use the third word without counting again; copy
    // needs a fourth and tests for it below.
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *sub = argv[1] ? argv[1] : "";
    if (is(sub, "create")) return structcmd::create(interp, argc, argv);
    if (is(sub, "unset")) return unset(interp, argc, argv);
    if (is(sub, "size")) return size(interp, argv);
    // Gets the words unshifted, unlike its neighbours, because it reads the struct's name from the
    // third one.
    if (is(sub, "elements")) return zemloStructElements(interp, argc, argv, nullptr);
    // The word count chooses: "struct set pt.x" reads the field, "struct set pt.x 5" writes it.
    if (is(sub, "set"))
        return argc == 3 ? zemloCommandStructItem(interp, argc - 1, argv + 1, nullptr)
                         : zemloCommandStructPut(interp, argc - 1, argv + 1, nullptr);
    if (is(sub, "item")) return zemloCommandStructItem(interp, argc - 1, argv + 1, nullptr);
    if (is(sub, "clear")) return clear(interp, argv);
    if (is(sub, "copy")) {
        if (argc < 4) return zemloArityError(interp, argc, argv);
        return copy(interp, argv);
    }
    if (is(sub, "setb")) return zemloCommandSetb(interp, argc - 1, argv + 1, nullptr);
    if (is(sub, "ofaddressb")) return zemloCommandOfAddressb(interp, argc - 1, argv + 1, nullptr);
    if (is(sub, "dump")) return forward(interp, argc, argv, "dump");
    // An unknown word is taken as the name of a new struct, so a mistyped subcommand ends up in
    // creation.
    return structcmd::create(interp, argc, argv);
}

int zemloStructElements(zemloInterp *interp, int argc, char **argv, void *) {
    const char *name = argc > 2 && argv[2] ? argv[2] : "";
    const char *opt = argc > 3 && argv[3] ? argv[3] : "";
    zemloVar *s = zemloGetVar(interp, name, -1);
    // A struct whose address text reads as 0 counts as having no block and is refused along with
    // other variables.
    if (!s || s->type != ZEMLO_VT_STRUCT || !zemloVarText(s) || crt_atoi64(zemloVarText(s)) == 0)
        return zemloReportError(interp, "%s: Struct '%s' not found or not a struct at level %i in %s\r\n", argv[1],
                                name, level(interp), zemloProcName(interp));
    std::string out;
    int listed = 0;
    zemloCallFrame *f = structfields::frame_holding(interp, structfields::holder(s));
    for (AssocNode *n = s->members ? s->members->head : nullptr; n; n = n->next) {
        zemloVar *m = structfields::member_in(f, n);
        if (!m) continue;
        if (strcmp(opt, "-size") == 0) {
            char buf[32];
            snprintf(buf, sizeof buf, "%li", static_cast<long>(m->length));
            out += buf;
        } else {
            // With -value a member's text is listed, which is the field's address and not the
            // bytes stored there. Any other option lists names.
            out += strcmp(opt, "-value") == 0 ? (zemloVarText(m) ? zemloVarText(m) : "") : m->name;
        }
        // A blank follows each entry, the last too, so two names come out as "pt.x pt.y ".
        out += ' ';
        listed++;
    }
    // With nothing listed the code is 1, and neither a report nor a result is made here.
    if (!listed) return 1;
    structcmd::set_result(interp, out);
    return 0;
}
