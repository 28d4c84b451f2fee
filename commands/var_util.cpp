// Small helpers shared by the variable, array, stack and store commands.
#include "commands/var_util.h"

#include <stdio.h>
#include <string.h>

#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/options.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"

namespace varcmd {

// Wraps engine calls in the forms the commands share: running a handler from C++ strings, setting
// the result and building list text. The helpers keep no state of their own.
int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

bool chatty() { return opt_verbose || zemlo_debug; }

int run_handler(zemloInterp *interp, zemloCmdFunc handler, const std::vector<std::string> &words) {
    // Handlers take writable char pointers, so they get private copies, and the caller's words
    // stay as they were. The copy is complete before pointers are taken, as growing it later could
    // move the strings.
    std::vector<std::string> copy(words);
    std::vector<char *> ptrs;
    for (std::string &w : copy) ptrs.push_back(&w[0]);
    // The closing null is not part of the count passed to the handler.
    ptrs.push_back(nullptr);
    // Run as a command, so that a failure it reported is a failure here too.
    return zemloRunHandler(interp, handler, static_cast<int>(copy.size()), ptrs.data(), nullptr);
}

void set_result(zemloInterp *interp, const char *text) { zemloSetResult(interp, text ? text : "", 0); }

void set_result(zemloInterp *interp, const std::string &text) {
    zemloSetResult(interp, text.c_str(), static_cast<int>(text.size()));
}

void set_result_long(zemloInterp *interp, long n) {
    char buf[32];
    snprintf(buf, sizeof buf, "%li", n);
    zemloSetResult(interp, buf, 0);
}

// Just a blank or a tab brings on the braces: "a b" becomes "{a b}", while "a" goes in unchanged.
void append_item(std::string &out, const char *text) {
    if (!text || !*text)
        out += "{}";
    else if (strchr(text, ' ') || strchr(text, '\t'))
        ((out += '{') += text) += '}';
    else
        out += text;
}

bool refuse_const(zemloInterp *interp, const char *cmd, const char *name, const zemloVar *v) {
    return refuse_const_write(interp, cmd, name, v);
}

long element_count(const zemloVar *v) { return v && v->table ? v->table->count() : 0; }

}  // namespace varcmd
