// Commands that reach across frames or sweep a frame: global, static and
// clear.
#include <string.h>

#include <string>
#include <vector>

#include "commands/stacks.h"
#include "commands/structs.h"
#include "commands/var_util.h"
#include "commands/variable_commands.h"
#include "engine/core/errors.h"
#include "engine/eval/setvar.h"
#include "engine/vars/variables.h"

using varcmd::level;
using varcmd::word;

namespace {

// Links names across call frames and sweeps the root frame. Global and static both reach their
// target by walking parent pointers to the root frame and linking a local name to a variable
// there. Much of the work is done by running the upvar, set, unset and stack handlers with words
// built here, so their return codes carry failures back. Static marks the root variable
// is_protected; static_release demands that mark before it unsets a variable, and clear passes
// marked variables over.
zemloCallFrame *root_frame(zemloInterp *interp) {
    zemloCallFrame *f = interp->callframe;
    while (f && f->parent) f = f->parent;
    return f;
}

// Compares names exactly along the frame's linked list and reports nothing, so callers can probe
// for a variable quietly. A null frame gives nullptr.
zemloVar *find_in(zemloCallFrame *f, const char *name) {
    for (zemloVar *v = f ? f->variables : nullptr; v; v = v->next)
        if (v->name && strcmp(v->name, name) == 0) return v;
    return nullptr;
}

// The root frame is the one without a parent, so a current frame that has a parent means a
// procedure is running.
bool in_proc(zemloInterp *interp) { return interp->callframe && interp->callframe->parent; }

}  // namespace

int zemloCommandGlobal(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int names = argc;
    const char *value = nullptr;
    // The option counts only as the second last word. For "global a b -value 5", argc is 5,
    // argv[3] is "-value", and names becomes 3, so the loop links just a and b.
    if (argc > 2 && strcmp(word(argc, argv, argc - 2), "-value") == 0) {
        value = word(argc, argv, argc - 1);
        names = argc - 2;
    }
    int code = 0;
    for (int i = 1; i < names; i++) {
        // A plain name, linked without running upvar as a command.
        const int linked = value ? -1 : zemloLinkGlobal(interp, word(argc, argv, i));
        // A negative value means the name was not linked by the short route and has to go through
        // upvar. With -value the short route is skipped, because the code below must know whether
        // the global existed before.
        if (linked >= 0) {
            code = linked;
            continue;
        }
        std::string name = word(argc, argv, i);
        // The local name is what follows the first "::": "cfg::port" is linked as "port", and
        // "a::b::c" as "b::c".
        size_t sep = name.find("::");
        std::string local = sep == std::string::npos ? name : name.substr(sep + 2);
        // Looked up before the link is made, so that a variable created by linking is not mistaken
        // for an older one.
        bool existed = find_in(root_frame(interp), name.c_str()) != nullptr;
        code = varcmd::run_handler(interp, zemloCommandUpvar, {"upvar", "@0", name, local});
        // An existing global keeps its value, and an empty -value writes nothing.
        if (code == 0 && value && *value && !existed) set_var(interp, name.c_str(), value);
    }
    if (code != 0) {
        zemloReportError(interp, "%s: %s setting variable '%s' at level %i in %s\r\n", argv[0], "Error",
                         word(argc, argv, 1), level(interp), zemloProcName(interp));
        varcmd::set_result(interp, "0");
        return code;
    }
    varcmd::set_result(interp, "1");
    return 0;
}

namespace {

// With loud false, a missing variable, a non-static one and a failed unset all return 0 without a
// message from here; otherwise each is reported and gives a non-zero code.
int static_release(zemloInterp *interp, char **argv, const std::string &name, bool loud) {
    zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
    if (!v) {
        if (!loud) return 0;
        zemloReportError(interp, "%s: Variable '%s' not found at level %i in %s\r\n", argv[0], name.c_str(),
                         level(interp), zemloProcName(interp));
        return 1;
    }
    if (!v->is_protected) {
        if (!loud) return 0;
        zemloReportError(interp, "%s: Can't unset non-static variable '%s' at level %i in %s\r\n", argv[0],
                         name.c_str(), level(interp), zemloProcName(interp));
        return 1;
    }
    // The mark is dropped before the handler runs, so the handler meets an unprotected variable.
    // After that v must not be used, since a successful unset removes it.
    v->is_protected = 0;
    int code = v->type == ZEMLO_VT_STACK
                   ? varcmd::run_handler(interp, zemloCommandStack, {"stack", "unset", name, "-nocomplain"})
                   : varcmd::run_handler(interp, zemloCommandUnset, {"unset", name, "-nocomplain"});
    if (code == 0 || !loud) return 0;
    zemloReportError(interp, "%s: Failed to unset '%s' at level %i in %s\r\n", argv[0], name.c_str(),
                     level(interp), zemloProcName(interp));
    return code;
}

}  // namespace

int zemloCommandStatic(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    varcmd::set_result(interp, "0");
    bool release = false, loud = true, has_value = false;
    for (int i = 2; i < argc; i++) {
        const char *w = word(argc, argv, i);
        if (strcmp(w, "-unset") == 0) release = true;
        else if (strcmp(w, "-nocomplain") == 0) loud = false;
        else has_value = true;
    }
    std::string name = argv[1];
    if (release) return static_release(interp, argv, name, loud);
    const char *proc = interp->callframe ? interp->callframe->procname : nullptr;
    // Inside procedure "tick", "static n" is kept in the root frame as "tick::n", so procedures
    // can use the same short name without sharing a value. At global level the name stays "n".
    std::string global = in_proc(interp) && proc ? std::string(proc) + "::" + name : name;
    // Taken before upvar runs: null here marks the first use, and just then is the initial value
    // stored.
    zemloVar *before = find_in(root_frame(interp), global.c_str());
    if (in_proc(interp)) varcmd::run_handler(interp, zemloCommandUpvar, {"upvar", "@0", global, name});
    int code = 0;
    if (!before) {
        // Set to empty first, so the variable exists even when no value was given. Inside a
        // procedure the local name is already linked, so the write reaches the root variable.
        code = varcmd::run_handler(interp, zemloCommandSet, {"set", name, ""});
        if (has_value) code = varcmd::run_handler(interp, zemloCommandSet, {"set", name, word(argc, argv, 2)});
    } else if (loud && before->type != ZEMLO_VT_AUTO) {
        zemloReportError(interp, "%s: Can't assign to variable %s of type %s at level %i in %s\r\n", argv[0],
                         name.c_str(), zemloTypeName(before->type), level(interp), zemloProcName(interp));
        code = 1;
    }
    // Searched again because before is null on first use, when the variable has only now been
    // created.
    zemloVar *g = find_in(root_frame(interp), global.c_str());
    if (g) g->is_protected = 1;
    return code;
}

int ruvekCommandClear(zemloInterp *interp, int argc, char **argv, void *) {
    if (in_proc(interp)) {
        zemloReportError(interp, "%s: Valid only at global level at level %i in %s\r\n", argv[0],
                         level(interp), zemloProcName(interp));
        return 1;
    }
    bool list = false;
    for (int i = 1; i < argc; i++)
        if (strcmp(word(argc, argv, i), "-list") == 0) list = true;
    zemloCallFrame *root = root_frame(interp);
    // Names are copied first, because removing variables while walking their list would leave the
    // walk on a freed node.
    std::vector<std::string> names;
    for (zemloVar *v = root ? root->variables : nullptr; v; v = v->next)
        if (v->name) names.push_back(v->name);
    long removed = 0;
    std::string out;
    for (const std::string &name : names) {
        // Looked up anew for each name, since an earlier removal may have taken this variable with
        // it.
        zemloVar *v = find_in(root, name.c_str());
        if (!v || v->is_protected || v->type == ZEMLO_VT_FIELD) continue;
        // The constant mark is dropped so that constants are swept too.
        v->is_constant = 0;
        if (v->type == ZEMLO_VT_STRUCT)
            zemloStructUnset(interp, name.c_str(), 0);
        else if (v->type == ZEMLO_VT_STACK)
            varcmd::run_handler(interp, zemloCommandStack, {"stack", "unset", name, "-nocomplain"});
        else
            varcmd::run_handler(interp, zemloCommandUnset, {"unset", name, "-nocomplain"});
        // A variable that is still there after its handler ran is neither counted nor listed.
        if (find_in(root, name.c_str())) continue;
        removed++;
        if (list) {
            // Removing "a" and "b c" gives "a {b c} ", with a blank after each item.
            varcmd::append_item(out, name.c_str());
            out += ' ';
        }
    }
    if (list)
        varcmd::set_result(interp, out.empty() ? std::string("{}") : out);
    else
        varcmd::set_result_long(interp, removed);
    return 0;
}
