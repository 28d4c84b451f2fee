/*
 * Gives command handlers a frame level for messages, numeric results, and an exception report that
 * ends in code 1.
 */
#include "syscommands/dialog_util.h"

#include <stdio.h>

#include "engine/core/errors.h"

namespace dialogcmd {

// A missing interpreter or frame reads as level 0.
int level(zemloInterp *interp) { return (interp && interp->callframe) ? interp->callframe->level : 0; }

void set_number(zemloInterp *interp, long n) {
    char buf[24];
    snprintf(buf, sizeof buf, "%li", n);
    zemloSetResult(interp, buf, 0);
}

int report_exception(const char *where) {
    zemloReportException(where, "");
    return 1;
}

}  // namespace dialogcmd
