// Small pieces the dialog, clipboard, screen and sound commands share.
#pragma once

#include "engine/core/interp.h"
#include "engine/core/value_limits.h"

namespace dialogcmd {

// The current frame's level, for the " at level %i in %s" tail of messages.
int level(zemloInterp *interp);
// A word that may be NULL, read as empty.
inline const char *word(char **argv, int i) { return argv[i] ? argv[i] : ""; }
// A word that is exactly "-" leaves its optional position at the default.
inline bool is_default(const char *w) { return w[0] == '-' && w[1] == 0; }
// Sets the result to the decimal text of n.
void set_number(zemloInterp *interp, long n);

// Runs a handler body; a thrown exception is reported under `where` and
// gives code 1, so no command takes the process down with it.
int report_exception(const char *where);
template <typename Body>
int guarded(const char *where, Body body) {
    try {
        return body();
    } catch (...) {
        zemloPassOnNoMemory();
        return report_exception(where);
    }
}

}  // namespace dialogcmd
