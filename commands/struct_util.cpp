// Helpers shared by the struct units.
#include "commands/struct_util.h"

#include "engine/core/errors.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/numtext.h"
#include "incw/strarray.h"

namespace structcmd {

// Decides whether a variable may be written, and hands results, argument arrays and the frame
// level between the struct units and the engine. The refusal rests on the constness test and adds
// the message, so a caller stops when it gets true.
bool is_const_target(const zemloVar *v) {
    if (!v) return false;
    if (v->is_constant) return true;
    int64_t start = 0;
    size_t n = 0;
    int kind = 0;
    // The variable's text is read as a block address. It counts as constant through its owner only
    // when that address is found as a struct block.
    if (!memguard_find(crt_atoi64(zemloVarText(v)), &start, &n, &kind) || kind != ZEMLO_BLOCK_STRUCT) return false;
    const zemloVar *owner = static_cast<const zemloVar *>(memguard_owner(start));
    return owner && owner->is_constant;
}

bool refuse_const(zemloInterp *interp, const char *cmd, const char *name, const zemloVar *v) {
    if (!is_const_target(v)) return false;
    zemloReportError(interp, "%s: Can't assign to const '%s' at level %i in %s\r\n", cmd, name ? name : "",
                     level(interp), zemloProcName(interp));
    return true;
}

int make_argv(char ***list, const std::vector<std::string> &items) {
    std::vector<const char *> texts;
    texts.reserve(items.size());
    // These pointers borrow from items, which must stay unchanged until argv_append returns.
    for (const std::string &t : items) texts.push_back(t.c_str());
    return argv_append(list, 0, texts.data(), static_cast<int>(texts.size()), 0);
}

void set_result(zemloInterp *interp, const std::string &text) {
    zemloSetResult(interp, text.c_str(), static_cast<int>(text.size()));
}

void set_result_i64(zemloInterp *interp, int64_t n) {
    char buf[kIntTextSize];
    format_i64(buf, n);
    zemloSetResult(interp, buf, 0);
}

int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }


}  // namespace structcmd
