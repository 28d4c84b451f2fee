// stack: a variable of kind stack owns a fixed-capacity stack of text copies.
#include "commands/stacks.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "commands/flow_util.h"
#include "commands/var_util.h"
#include "commands/variable_commands.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/core/value_limits.h"
#include "engine/eval/eval.h"
#include "engine/vars/var_unset.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/stack.h"

using varcmd::level;
using varcmd::word;

namespace {

// Subcommand names match without regard to case, so PUSH works like push. The option words (-end,
// -nocomplain, -r) are compared with their case instead.
bool is(const char *sub, const char *name) { return zemlo_stricmp(sub, name) == 0; }

// Makes a plain variable through set_var first and then turns it into a stack in place. The name
// must be free: an existing variable is refused whatever its kind, so a live stack is never
// replaced here.
int create(zemloInterp *interp, int argc, char **argv) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    const char *name = argv[2];
    if (zemloGetVar(interp, name, -1)) {
        varcmd::set_result(interp, "0");
        zemloReportError(interp, "%s %s: Variable '%s' already exists at level %i in %s\r\n", argv[0],
                         argv[1], name, level(interp), zemloProcName(interp));
        return 1;
    }
    if (set_var(interp, name, "") != 0) {
        zemloReportError(interp, "%s create: '%s' failed at level %i in %s\r\n", argv[0], name,
                         level(interp), zemloProcName(interp));
        return 1;
    }
    int size = crt_atoi(argv[3]);
    // A size of 0 or -5 becomes 1, so every stack can hold at least one item.
    if (size < 1) size = 1;
    Stack *s = new Stack(size, 1);
    // Looked up again because set_var returns a code and not the variable.
    zemloVar *v = zemloGetVar(interp, name, -1);
    // Undoes both halves on failure: the new stack is deleted, and the variable made above is
    // removed so that a later create can use the name.
    if (!s->is_valid() || !v) {
        delete s;
        if (v) zemloUnsetVar(interp, name);
        zemloReportError(interp, "%s create failed at level %i in %s\r\n", argv[0], level(interp),
                         zemloProcName(interp));
        return 1;
    }
    // From here the variable owns s. The type and the pointer belong together: the other
    // subcommands test both before they touch the stack. The text "<stack>" (7 characters) is what
    // a plain read of the variable shows.
    v->type = ZEMLO_VT_STACK;
    zemloReplaceText(v, "<stack>", 7);
    v->stack = s;
    v->changed = 1;
    varcmd::set_result(interp, "1");
    return 0;
}

// Items from bottom to top (or top to bottom) as list text, empty ones left out.
std::string listing(const Stack &s, bool reverse) {
    std::string out;
    for (int k = 0; k < s.count(); k++) {
        // Index 0 is the bottom. With three items, reverse visits 2, 1, 0.
        const char *t = s.itemstr(reverse ? s.count() - 1 - k : k);
        if (!t || !*t) continue;
        // Tested on out and not on k, since skipped empty items would otherwise leave a leading
        // blank.
        if (!out.empty()) out += ' ';
        varcmd::append_item(out, t);
    }
    return out;
}

// Pushes the words from argv[3] on, left to right, so the last word ends on top. The result is the
// new count.
int push(zemloInterp *interp, int argc, char **argv, Stack &s) {
    for (int i = 3; i < argc; i++) {
        // Checked before each word, not once for all. With capacity 2 and one item held, pushing a
        // and b stores a, then stops at b with "Stack overflow" and code 1; a stays on the stack.
        if (s.count() >= s.capacity()) {
            varcmd::set_result(interp, "Stack overflow");
            return 1;
        }
        s.pushstr(word(argc, argv, i));
    }
    varcmd::set_result_long(interp, s.count());
    return 0;
}

// Reads one item by its position from the bottom without removing it. A position past the top is
// no error: it gives the default word in argv[4], or "{}" when there is none.
int item(zemloInterp *interp, int argc, char **argv, const Stack &s) {
    long index = crt_atol(argv[3]);
    if (index < 0) index = 0;
    // Looks at the last word, so -end may stand in place of the index or after it. On an empty
    // stack this gives -1, which fails the range test below and leads to the default.
    if (strcmp(argv[argc - 1], "-end") == 0) index = s.count() - 1;
    if (index >= 0 && index < s.count()) {
        const char *t = s.itemstr(static_cast<int>(index));
        varcmd::set_result(interp, t ? t : "");
    } else {
        varcmd::set_result(interp, argc > 4 && strcmp(argv[4], "-end") != 0 ? argv[4] : "{}");
    }
    return 0;
}

// Runs the body in argv[4] once per item, with the variable named in argv[3] set to the item's
// text. Words after the body that start with -r turn the order to top first.
int foreach(zemloInterp *interp, int argc, char **argv, const std::string &name) {
    bool reverse = false;
    for (int i = 5; i < argc; i++)
        if (strncmp(word(argc, argv, i), "-r", 2) == 0) reverse = true;
    std::string var = argv[3];
    // Refused before the loop starts, so a constant loop variable is reported even when the stack
    // is empty.
    if (zemloRefuseConst(interp, argv[0], var.c_str(), zemloGetVar(interp, var.c_str(), -1))) return 1;
    flow::LoopBody pass(interp, argv, 4);
    // The body may push, pop or remove the stack: find it again each pass.
    for (int k = 0;; k++) {
        zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
        if (!v || v->type != ZEMLO_VT_STACK || !v->stack || k >= v->stack->count()) break;
        Stack &s = *v->stack;
        // The reverse position is worked out from the count as it is now, not as it was at the
        // start. With three items and k = 1 it is 1; if the body has pushed one more, it is 2.
        const char *t = s.itemstr(reverse ? s.count() - 1 - k : k);
        if (zemloSetVarAs(interp, argv[0], var.c_str(), t ? t : "")) return 1;
        int rc = pass.run(interp);
        // Codes 2 and 3 end the loop as a success, 0 and 4 go on to the next item, and any other
        // code is passed up to the caller.
        if (rc == 2 || rc == 3) return 0;
        if (rc != 0 && rc != 4) return rc;
    }
    return 0;
}

int unset_stack(zemloInterp *interp, const std::string &name, zemloVar *v) {
    // A variable with a parent shares the stack and must not free it. The pointer and the type are
    // then reset, so the unset handler below meets a plain variable and not a stack that is
    // already gone.
    if (!v->parent) delete v->stack;
    v->stack = nullptr;
    v->type = ZEMLO_VT_AUTO;
    zemloAliasTargetChanged(v);
    int code = varcmd::run_handler(interp, zemloCommandUnset, {"unset", name, "-nocomplain"});
    varcmd::set_result(interp, code == 0 ? "1" : "0");
    return code;
}

int unknown(zemloInterp *interp, char **argv) {
    zemloReportError(interp, "%s: Unknown argument '%s' at level %i in %s\r\n", argv[0], argv[1],
                     level(interp), zemloProcName(interp));
    return 1;
}

// Finds the variable and checks it in order: present, of kind stack, with a stack attached. Each
// subcommand after create may therefore use s without testing again. The name is copied because
// foreach and unset need it while variables change.
int dispatch(zemloInterp *interp, int argc, char **argv) {
    const char *sub = argv[1];
    std::string name = argv[2];
    if (is(sub, "create")) return create(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
    if (!v) {
        // With -nocomplain a missing variable counts as success with result 1, for every
        // subcommand except create.
        for (int i = 3; i < argc; i++)
            if (strcmp(word(argc, argv, i), "-nocomplain") == 0) {
                varcmd::set_result(interp, "1");
                return 0;
            }
        varcmd::set_result(interp, "0");
        zemloReportError(interp, "%s %s: '%s' not found at level %i in %s\r\n", argv[0], sub, name.c_str(),
                         level(interp), zemloProcName(interp));
        return 1;
    }
    if (v->type != ZEMLO_VT_STACK) {
        zemloReportError(interp, "%s %s: '%s' exists and is not a stack variable at level %i in %s\r\n",
                         argv[0], sub, name.c_str(), level(interp), zemloProcName(interp));
        return 1;
    }
    if (!v->stack) {
        varcmd::set_result(interp, "0");
        zemloReportError(interp, "%s %s: Stack '%s' not initialised at level %i in %s\r\n", argv[0], sub,
                         name.c_str(), level(interp), zemloProcName(interp));
        return 1;
    }
    Stack &s = *v->stack;
    // These three change the contents, so a constant stack refuses them before anything is
    // altered.
    bool writes = is(sub, "push") || is(sub, "pop") || is(sub, "clear");
    if (writes && varcmd::refuse_const(interp, (std::string(argv[0]) + " " + sub).c_str(), name.c_str(), v))
        return 1;
    if (is(sub, "push")) {
        v->changed = 1;
        zemloValueChanged(v);
        return push(interp, argc, argv, s);
    }
    if (is(sub, "pop")) {
        // A popped text belongs to the caller and is freed once the result is set, while peek
        // below leaves its text with the stack. Popping an empty stack gives an empty result and
        // code 0.
        char *t = s.empty() ? nullptr : s.popstr();
        varcmd::set_result(interp, t ? t : "");
        free(t);
        v->changed = 1;
        zemloValueChanged(v);
        return 0;
    }
    if (is(sub, "peek")) {
        const char *t = s.empty() ? nullptr : s.peekstr();
        varcmd::set_result(interp, t ? std::string(t) : std::string());
        return 0;
    }
    // Here size is the fixed capacity and count the number of items held: a stack made for 10 with
    // 3 pushed answers 10 and 3.
    if (is(sub, "is_empty")) varcmd::set_result(interp, s.empty() ? "1" : "0");
    else if (is(sub, "size")) varcmd::set_result_long(interp, s.capacity());
    else if (is(sub, "count")) varcmd::set_result_long(interp, s.count());
    else if (is(sub, "clear")) {
        s.clear();
        v->changed = 1;
        zemloValueChanged(v);
        varcmd::set_result(interp, "1");
    } else if (is(sub, "list")) varcmd::set_result(interp, listing(s, false));
    else if (is(sub, "listr")) varcmd::set_result(interp, listing(s, true));
    else if (is(sub, "item") && argc >= 4) return item(interp, argc, argv, s);
    else if (is(sub, "foreach") && argc >= 5) return foreach(interp, argc, argv, name);
    else if (is(sub, "unset")) return unset_stack(interp, name, v);
    else return unknown(interp, argv);
    return 0;
}

}  // namespace

int zemloCommandStack(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    try {
        return dispatch(interp, argc, argv);
    } catch (...) {
        // Called ahead of the general report, inside the handler, while the caught exception is
        // still current.
        zemloPassOnNoMemory();
        zemloReportException("zemloCommandStack", nullptr);
        return 1;
    }
}
