/*
 * Reports a command that ran out of memory or passed the value limit, and answers 1 for it to
 * return. Code deep inside a command throws instead, and a catch-all on the way hands those two
 * exceptions on.
 */
#include "engine/core/value_limits.h"

#include <new>
#include <stdexcept>

#include "engine/core/errors.h"

namespace {

int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

}  // namespace

int zemloReportNoMemory(zemloInterp *interp, const char *cmd) {
    // What the command left in the result goes first: the report and what
    // runs after it need the room.
    zemloSetResult(interp, nullptr, 0);
    if (interp) set_var(interp, "::errorCode", "5");
    zemloReportError(interp, "%s: Memory allocation at level %i in %s\r\n", cmd ? cmd : "", level(interp),
                     zemloProcName(interp));
    return 1;
}

int zemloReportTooLong(zemloInterp *interp, const char *cmd) {
    zemloReportError(interp, "%s: Result too long at level %i in %s\r\n", cmd ? cmd : "", level(interp),
                     zemloProcName(interp));
    return 1;
}

void zemloCheckValueLength(size_t n) {
    if (n > ZEMLO_VALUE_MAX) throw std::length_error("value too long");
}

// Call it only while an exception is being handled, since the bare throw rethrows that one.
// Exceptions of other types end here and the caller goes on.
void zemloPassOnNoMemory() {
    try {
        throw;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::length_error &) {
        throw;
    } catch (...) {
    }
}
