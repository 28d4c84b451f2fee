#include "engine/value_limits.h"

#include <new>
#include <stdexcept>

#include "engine/errors.h"
#include "engine/handler_run.h"
#include "engine/variables.h"
#include "incw/heapstr.h"

namespace {

int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

const char *name_of(char **argv) { return argv && argv[0] ? argv[0] : ""; }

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

int zemloCallGuarded(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    // A failure that a command inside this one met was reported there; the
    // flag is this command's own while it runs, and the caller's again after.
    const int outer = heapstr_alloc_failed;
    heapstr_alloc_failed = 0;
    const uint64_t reports = zemlo_report_serial;
    int code;
    try {
        code = zemloRunHandler(interp, handler, argc, argv, privdata);
    } catch (const std::bad_alloc &) {
        heapstr_alloc_failed = 0;
        code = zemloReportNoMemory(interp, name_of(argv));
    } catch (const std::length_error &) {
        heapstr_alloc_failed = 0;
        code = zemloReportTooLong(interp, name_of(argv));
    }
    const int failed = heapstr_alloc_failed;
    heapstr_alloc_failed = outer;
    // A command that failed and said why keeps its own message.
    const bool explained = (code == ZEMLO_ERROR && reports != zemlo_report_serial) || code == 6;
    if (failed && !explained)
        code = failed == HEAPSTR_TOO_LONG ? zemloReportTooLong(interp, name_of(argv))
                                          : zemloReportNoMemory(interp, name_of(argv));
    return code;
}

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
