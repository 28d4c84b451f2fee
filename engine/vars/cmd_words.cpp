/*
 * Formats command errors with the frame level and procedure name; one helper also sets a result,
 * the other tells its caller whether to stop.
 */
#include "engine/vars/cmd_words.h"

#include "engine/core/errors.h"
#include "engine/vars/variables.h"

int report_too_long(zemloInterp *interp, char **argv, const char *what, size_t length, size_t max,
                    const char *result) {
    // %lu reads an unsigned long, whose width can differ from size_t's, hence the casts.
    zemloReportError(interp, "%s: %s too long (%lu characters, at most %lu) at level %i in %s\r\n", word_at(argv, 0),
                     what, static_cast<unsigned long>(length), static_cast<unsigned long>(max), frame_level(interp),
                     zemloProcName(interp));
    zemloSetResult(interp, result, 0);
    return 1;
}

bool refuse_const_write(zemloInterp *interp, const char *cmd, const char *name, const zemloVar *v) {
    // A NULL v is not refused, so no record counts as no constant.
    if (!v || !v->is_constant) return false;
    zemloReportError(interp, "%s: Can't assign to const '%s' at level %i in %s\r\n", cmd, name ? name : "",
                     frame_level(interp), zemloProcName(interp));
    return true;
}
