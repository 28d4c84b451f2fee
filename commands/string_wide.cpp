// UTF-16 text held in a variable's value block: 16-bit little-endian units
// ending with a zero unit. Narrow and wide text convert as the C runtime's
// "C" locale does: each byte is one unit of the same value.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "commands/string_search.h"
#include "commands/string_util.h"
#include "engine/core/errors.h"
#include "engine/eval/setvar.h"
#include "engine/vars/variables.h"

using namespace strcmd;

// A variable of the current frame by its exact name (no "::" and no upward search).
static zemloVar *frame_var(zemloInterp *interp, const char *name) {
    if (!interp || !interp->callframe) return nullptr;
    for (zemloVar *v = interp->callframe->variables; v; v = v->next)
        if (v->name && strcmp(v->name, name) == 0) return v;
    return nullptr;
}

// The units before the first zero unit. A value is read no further than the
// bytes its buffer holds and the NUL after them, so a narrow text read as
// wide, or a struct whose length sizes its block, stays inside the buffer.
static std::u16string wide_units(const zemloVar *v) {
    std::u16string units;
    if (!zemloVarText(v)) return units;
    size_t bytes = zemloValueBytes(v) + 1;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(zemloVarText(v));
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        char16_t u = static_cast<char16_t>(p[i] | p[i + 1] << 8);
        if (u == 0) break;
        units += u;
    }
    return units;
}

int zemloCommandWcharToString(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloVar *v = frame_var(interp, argv[1]);
    if (!v) return var_not_found(interp, argv[0], argv[1]);
    std::u16string units = wide_units(v);
    if (units.empty()) return 1;
    std::string text;
    // Units past 255 have no narrow form in the "C" locale.
    for (char16_t u : units) text += u < 256 ? static_cast<char>(u) : '?';
    return set_result(interp, text);
}

int zemloCommandWcharLength(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v || !zemloVarText(v))
        return zemloReportError(interp, "%s: '%s' not found at level %i in %s\r\n", argv[0], argv[1], level(interp),
                                proc(interp));
    return set_result_long(interp, static_cast<long>(wide_units(v).size()));
}

int zemloStringToWchar(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    zemloVar *existing = zemloGetVar(interp, argv[2], -1);
    if (existing && existing->is_constant) return const_refused(interp, argv[0], argv[2]);
    zemloVar *src = frame_var(interp, argv[1]);
    std::string text = src ? value_of(src) : argv[1];
    if (text.empty())
        return zemloReportError(interp, "%s: %s getting string length at level %i in %s\r\n", argv[0], "Error",
                                level(interp), proc(interp));
    size_t n = text.size();
    unsigned char *block = n > kMaxText / 2 ? nullptr : static_cast<unsigned char *>(malloc(2 * n + 2));
    if (!block)
        return zemloReportError(interp, "%s: %s getting string length at level %i in %s\r\n", argv[0], "Error",
                                level(interp), proc(interp));
    for (size_t i = 0; i < n; i++) {
        block[2 * i] = static_cast<unsigned char>(text[i]);
        block[2 * i + 1] = 0;
    }
    block[2 * n] = block[2 * n + 1] = 0;
    zemloVar *target = nullptr;
    if (set_var(interp, argv[2], "") == 0) target = zemloGetVar(interp, argv[2], -1);
    if (!target) {
        free(block);
        return 1;
    }
    if (!zemloVarAdoptBlock(target, reinterpret_cast<char *>(block), 2 * n, 2)) return 1;
    zemloPropagateLinks(target);
    return 0;
}
