// malloc, free, memset and memcpy (one handler, told apart by the name it was
// called with) and sysfree. Every address goes through the memory guard: a
// block from malloc lives until free releases it, and nothing outside a live
// block is read or written.
#include "syscommands/raw_memory.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"

namespace {

// Gives scripts blocks of memory whose addresses travel as decimal text: malloc returns one as its
// result, and the other commands parse it back and hand it to the guard. memset and sysfree can
// also work on a variable's value, and then they have to keep the variable's bookkeeping and its
// links in step. Constants are refused before anything is changed. Bad arguments are reported as
// errors, while addresses the guard rejects are reported as exceptions; both make the command
// fail.
int level(zemloInterp *interp) { return interp && interp->callframe ? interp->callframe->level : 0; }

void set_result(zemloInterp *interp, const char *text) { zemloSetResult(interp, text, 0); }

void set_result_long(zemloInterp *interp, long n) {
    char buf[32];
    snprintf(buf, sizeof buf, "%li", n);
    zemloSetResult(interp, buf, 0);
}

int invalid_arguments(zemloInterp *interp, char **argv) {
    return zemloReportError(interp, "%s: %s argument(s) at level %i in %s\r\n", argv[0], "Invalid", level(interp),
                            zemloProcName(interp));
}

// For addresses the guard refused. It sets no result itself, only the return code 1.
int fault(const char *cmd, const char *detail) {
    zemloReportException(cmd, detail);
    return 1;
}

// Relies on the dispatcher having checked for exactly four words, so argv[3] exists.
int mem_set(zemloInterp *interp, char **argv) {
    int count = crt_atoi(argv[3]);
    if (count < 1) return invalid_arguments(interp, argv);
    // The fill is the first character of the word, not a number: "65" fills with the character 6.
    // An empty word fills with zero bytes.
    unsigned char fill = static_cast<unsigned char>(argv[2] ? argv[2][0] : 0);
    // A variable is looked for first, so a word that is both a variable's name and a number means
    // the variable.
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (v) {
        if (v->type != ZEMLO_VT_AUTO || !zemloVarText(v)) return invalid_arguments(interp, argv);
        if (refuse_const_write(interp, argv[0], argv[1], v)) return 1;
        // The bytes and the NUL after them stay inside the value.
        int64_t a = memguard_value_address(v);
        size_t n = static_cast<size_t>(count);
        // Room for the closing NUL is part of the check: a count of 5 needs 6 bytes. It is done
        // before the first fill, so a refusal leaves the value as it was.
        if (!memguard_fits(a, n + 1)) return fault(argv[0], "Invalid address");
        memguard_fill(a, fill, n);
        memguard_fill(a + count, 0, 1);
        // The NUL now ends the text at count, so a value of length 10 filled with 4 characters
        // becomes 4 long.
        if (v->length > count) v->length = count;
        // The bytes were written behind the variable's back, so the change mark, the value
        // notification and the linked variables have to be handled here.
        v->changed = 1;
        zemloValueChanged(v);
        zemloPropagateLinks(v);
    } else {
        int64_t a = crt_atoi(argv[1]);
        if (a <= 0) {
            zemloReportError(interp, "%s: Address %s not found at level %i in %s\r\n", argv[0], argv[1],
                             level(interp), zemloProcName(interp));
            set_result(interp, "0");
            return 1;
        }
        // In a raw block exactly count bytes are written and no NUL is added, unlike in the
        // variable case above.
        if (!memguard_fill(a, fill, static_cast<size_t>(count))) return fault(argv[0], "Invalid address");
    }
    set_result_long(interp, count);
    return 0;
}

int mem_copy(zemloInterp *interp, int argc, char **argv) {
    int64_t dest = crt_atoi(argv[1]), src = crt_atoi(argv[2]);
    int length = crt_atoi(argv[3]);
    bool terminate = argc > 4 && argv[4] && strcmp(argv[4], "-t") == 0;
    // With -t one byte of the length belongs to the NUL, so at least 2 are needed for anything to
    // be copied.
    if (dest == 0 || src == 0 || length < (terminate ? 2 : 1))
        return zemloReportError(interp, "%s: Error in arguments at level %i in %s\r\n", argv[0], level(interp),
                                zemloProcName(interp));
    // With -t and a length of 5, four bytes are copied and the NUL lands at dest + 4. The
    // destination is checked for the full 5, the source only for the 4 that are read.
    size_t n = static_cast<size_t>(terminate ? length - 1 : length);
    // Both ranges are checked before a byte moves, so a refused copy changes nothing.
    if (!memguard_fits(src, n) || !memguard_fits(dest, static_cast<size_t>(length)))
        return fault(argv[0], "Invalid address");
    if (!memguard_copy(dest, src, n)) return fault(argv[0], "Invalid address");
    if (terminate) memguard_fill(dest + length - 1, 0, 1);
    set_result_long(interp, length);
    return 0;
}

int mem_free(zemloInterp *interp, int argc, char **argv) {
    bool by_var = false;
    for (int i = 1; i < argc; i++)
        if (argv[i] && strcmp(argv[i], "-var") == 0) by_var = true;
    std::string text = argc > 1 && argv[1] ? argv[1] : "";
    zemloVar *v = nullptr;
    if (by_var) {
        v = zemloGetVar(interp, text.c_str(), -1);
        if (!v) return zemloReportError(interp, "%s: Variable '%s' not found\r\n", argv[0], text.c_str());
        // With -var the address is the variable's value instead of the word itself. The text is
        // held in a string of its own, so it does not depend on the variable later on.
        if (v->type == ZEMLO_VT_AUTO) text = zemloVarText(v) ? zemloVarText(v) : "";
        // The variable is set to 0 afterwards: a constant keeps its block and value.
        if (refuse_const_write(interp, argv[0], argv[1], v)) return 1;
    }
    int64_t a = crt_atoi(text.c_str());
    if (a <= 0) {
        zemloReportError(interp, "free: Bad argument at level %i in %s\r\n", level(interp), zemloProcName(interp));
        set_result(interp, "0");
        return 1;
    }
    // The block kind has to be the one mem_alloc passes when it creates the block.
    if (!memguard_release(a, ZEMLO_BLOCK_HEAP)) return fault(argv[0], "Heap or pointer exception");
    // Only after a successful release, so a failed one keeps the address. With 0 in the variable,
    // a second `free` with -var stops at the check for a positive address.
    if (by_var) set_var(interp, argv[1], "0");
    set_result(interp, "1");
    return 0;
}

int mem_alloc(zemloInterp *interp, char **argv) {
    int size = crt_atoi(argv[1]);
    // Asks for one byte more than requested, so `malloc 10` has room for 10 characters and a NUL.
    // The addition is done as size_t, so the largest int does not overflow. A size below 1 takes
    // the same error path as a failed allocation.
    int64_t a = size > 0 ? memguard_alloc(static_cast<size_t>(size) + 1, ZEMLO_BLOCK_HEAP, nullptr) : 0;
    if (!a)
        return zemloReportError(interp, "%s: %s argument '%s' at level %i in %s\r\n", argv[0], "Invalid", argv[1],
                                level(interp), zemloProcName(interp));
    set_result_long(interp, static_cast<long>(a));
    return 0;
}

}  // namespace

int zemloCommandMalloc(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *name = argv[0] ? argv[0] : "";
    // memset takes exactly three arguments, while memcpy accepts more because of -t. A wrong count
    // for either falls through to the invalid arguments report at the end.
    if (argc == 4 && strcmp(name, "memset") == 0) return mem_set(interp, argv);
    if (argc >= 4 && strcmp(name, "memcpy") == 0) return mem_copy(interp, argc, argv);
    if (strcmp(name, "free") == 0) return mem_free(interp, argc, argv);
    if (strcmp(name, "malloc") == 0) return mem_alloc(interp, argv);
    return invalid_arguments(interp, argv);
}

int zemloCommandSysfree(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return zemloArityError(interp, argc, argv);
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    if (!v) {
        zemloReportError(interp, "%s: Invalid variable name '%s' at level %i in %s\r\n", argv[0], argv[1],
                         level(interp), zemloProcName(interp));
        set_result(interp, "0");
        return 1;
    }
    if (refuse_const_write(interp, argv[0], argv[1], v)) return 1;
    // The word is a variable's name here, never an address. The value is emptied first and the
    // links are updated afterwards, so that they pass on the emptied state.
    if (!zemloEmptyValue(v)) return fault(argv[0], "Invalid address");
    zemloPropagateLinks(v);
    set_result(interp, "1");
    return 0;
}
