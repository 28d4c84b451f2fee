// Interpreter set-up, the result, the frame walk and the sorted command table.
#include "engine/core/interp.h"

#include <stdlib.h>
#include <string.h>

#include "engine/core/errors.h"
#include "engine/core/short_result.h"
#include "engine/core/value_limits.h"
#include "engine/values/checking.h"
#include "engine/values/value.h"
#include "incw/heapstr.h"

zemloInterp *_pglobal_interp = nullptr;

uint64_t zemlo_command_epoch = 1;

void zemloCommandTableChanged(void) { zemlo_command_epoch++; }

const char *const zemloCodeNames[9] = {"ok",       "error", "return", "break",  "continue",
                                       "exit",     "stop",  "goto",   "defined"};

uint64_t zemlo_result_serial = 0;
uint64_t zemlo_result_bytes = 0;

ZemloResultBlock zemlo_result_block;

namespace {
// The block the result shares, read by the routines that replace the
// result: a pending result is dropped unmade, not made first.
zemloValue *shared_block(const zemloInterp *interp) {
    zemloValue *b = interp->result_value;
    return b && interp->result == zemloValueText(b) ? b : nullptr;
}

void note_block(zemloInterp *interp, size_t size) {
    zemlo_result_block.interp = interp;
    zemlo_result_block.block = interp->result;
    zemlo_result_block.size = interp->result ? size : 0;
}
}  // namespace

namespace {
// Stands for zemlo_pending_result until the first one is made.
zemloValue g_no_result_shares = zemloValue();
}  // namespace
zemloValue *zemlo_pending_result = &g_no_result_shares;

namespace {
// The one pending result: the interpreter it is in, its maker and source.
zemloInterp *g_pending_interp = nullptr;
zemloResultMaker g_pending_make = nullptr;
void *g_pending_source = nullptr;

// b leaves interp's result: when it stood for the pending result, that is
// forgotten, so nothing reads the record of an interpreter freed since.
void forget_pending(const zemloInterp *interp, const zemloValue *b) {
    if (b != zemlo_pending_result || interp != g_pending_interp) return;
    g_pending_interp = nullptr;
    g_pending_make = nullptr;
    g_pending_source = nullptr;
}
}  // namespace

int zemloInitInterp(zemloInterp *interp) {
    if (!interp) return 1;
    forget_pending(interp, zemlo_pending_result);  // a record made again where one was
    interp->level = 0;
    zemloCallFrame *root = static_cast<zemloCallFrame *>(calloc(1, sizeof(zemloCallFrame)));
    zemloFrameVarsChanged(root);
    interp->callframe = root;
    interp->commands = nullptr;
    interp->count = 0;
    interp->sorted = 0;
    zemloCommandTableChanged();
    interp->cmd_counter = 0;
    interp->trace_line = nullptr;
    interp->trace_names = nullptr;
    interp->trace_count = 0;
    interp->trace_on = 0;
    interp->result = nullptr;
    interp->result_value = nullptr;
    interp->result_spare = nullptr;
    interp->result_spare_size = 0;
    heapstr_append(&interp->result, "", 0);
    interp->result_len = 0;
    if (zemlo_result_block.interp == interp) zemlo_result_block = ZemloResultBlock();
    _pglobal_interp = interp;
    return root ? 0 : 1;
}

namespace {
// The block the result shares, taken off it: the result then has the block it
// had of its own again, emptied, or none. The caller releases what this
// returns (NULL when the result shared none) once done with its text.
zemloValue *unshare_result(zemloInterp *interp) {
    zemloValue *b = interp->result_value;
    char *own = interp->result_spare;
    interp->result_value = nullptr;
    interp->result_spare = nullptr;
    if (!b) return nullptr;
    forget_pending(interp, b);
    if (interp->result != zemloValueText(b)) {
        // A host put a block of its own in place: it stays the result.
        free(own);
        return b;
    }
    interp->result = own;
    interp->result_len = 0;
    if (own) own[0] = '\0';
    note_block(interp, own ? interp->result_spare_size : 0);
    return b;
}
}  // namespace

void zemloSetResultValue(zemloInterp *interp, zemloValue *b) {
    if (!interp) return;
    if (b->flags & ZEMLO_VALUE_NUL_INSIDE) {
        zemloSetResult(interp, zemloValueText(b), 0);
        return;
    }
    zemlo_result_serial++;
    zemloValueRetain(b);  // before the old one goes: it may be b
    zemloValue *old = shared_block(interp);
    if (!old) {
        // The result's own block waits for the next text set.
        zemloValue *stale = unshare_result(interp);
        if (stale) zemloValueRelease(stale);
        if (interp->result) {
            const bool known = zemlo_result_block.interp == interp && zemlo_result_block.block == interp->result;
            interp->result_spare = interp->result;
            interp->result_spare_size = known ? zemlo_result_block.size : strlen(interp->result) + 1;
        }
    }
    interp->result_value = b;
    interp->result = zemloValueText(b);
    interp->result_len = static_cast<int32_t>(b->len);
    if (zemlo_result_block.interp == interp) zemlo_result_block = ZemloResultBlock();
    if (old) {
        forget_pending(interp, old);
        zemloValueRelease(old);
    }
}

bool zemloSetResultInSpare(zemloInterp *interp, const char *data, size_t n) {
    if (!interp->result_spare || interp->result_spare_size <= n || !shared_block(interp)) return false;
    zemlo_result_serial++;
    // The shared block goes once the text (which may lie in it) is copied.
    zemloValue *old = unshare_result(interp);
    char *r = interp->result;
    memcpy(r, data, n);
    r[n] = '\0';
    zemlo_result_bytes += n;
    interp->result_len = static_cast<int32_t>(n);
    zemloValueRelease(old);
    return true;
}

void zemloSetResultPending(zemloInterp *interp, zemloResultMaker make, void *source) {
    if (g_pending_interp && g_pending_interp != interp) zemloMakePendingResult(g_pending_interp);
    if (zemlo_pending_result == &g_no_result_shares) {
        // Held for good (refs never reach 0). A reader that skips
        // zemloResultReady reads this text in the checking builds.
        const char *shown = zemlo_kept_verifying ? "<a result read before it was made>" : "";
        zemloValue *b = zemloValueNew(shown, strlen(shown), false);
        if (!b) {
            make(interp, source);
            return;
        }
        zemlo_pending_result = b;
    }
    zemloSetResultValue(interp, zemlo_pending_result);
    g_pending_interp = interp;
    g_pending_make = make;
    g_pending_source = source;
}

void zemloMakePendingResult(zemloInterp *interp) {
    if (!zemloResultIsPending(interp)) return;
    // Every interpreter whose result stands pending is g_pending_interp
    // (forget_pending runs whenever the block leaves a result).
    zemloResultMaker make = interp == g_pending_interp ? g_pending_make : nullptr;
    void *source = g_pending_source;
    g_pending_interp = nullptr;
    g_pending_make = nullptr;
    g_pending_source = nullptr;
    if (make) make(interp, source);
    // A maker that could not make it leaves the empty text, never the block.
    if (zemloResultIsPending(interp)) zemloSetResult(interp, "", 0);
}

void zemloResultSourceGone(const void *source) {
    if (g_pending_interp && g_pending_source == source) zemloMakePendingResult(g_pending_interp);
}

void zemloResultMakeOwn(zemloInterp *interp) {
    const zemloValue *b = zemloResultValue(interp);
    if (b) zemloSetResult(interp, zemloValueText(b), static_cast<int>(b->len));
}

void zemloResultLetGoOf(zemloInterp *interp, const zemloValue *b) {
    if (!b || interp->result_value != b) return;
    zemlo_result_serial++;
    zemloValue *old = unshare_result(interp);
    if (old) zemloValueRelease(old);
}

namespace {
// zemloSetResult past its common cases, the serial already counted. Apart,
// so that the common cases need none of the registers its calls take.
__attribute__((noinline)) void replace_result(zemloInterp *interp, const char *data, int len) {
    if (data && interp->result) {
        // A text that fits the old result's block reuses it.
        const size_t n = len < 1 ? strlen(data) : static_cast<size_t>(len);
        const bool known = zemlo_result_block.interp == interp && zemlo_result_block.block == interp->result;
        if (known ? zemlo_result_block.size > n : strlen(interp->result) >= n) {
            memmove(interp->result, data, n);
            zemlo_result_bytes += n;
            interp->result[n] = '\0';
            interp->result_len = static_cast<int32_t>(n);
            return;
        }
    }
    free(interp->result);
    interp->result = nullptr;
    interp->result_len = 0;
    if (!data) {
        note_block(interp, 0);
        return;
    }
    const size_t n = len < 1 ? strlen(data) : static_cast<size_t>(len);
    char *block = zemloResultBuffer(interp, n);
    if (block) memcpy(block, data, n);
}
}  // namespace

namespace {
// zemloSetResult but for a short text of known length into the block this
// routine gave the result, the serial already counted.
__attribute__((noinline)) int set_result_rest(zemloInterp *interp, const char *data, int len) {
    if (interp->result_value) {
        // The shared block goes once the text (which may lie in it) is copied.
        zemloValue *old = unshare_result(interp);
        set_result_rest(interp, data, len);
        if (old) zemloValueRelease(old);
        return 0;
    }
    char *r = interp->result;
    if (data && r) {
        if (len < 1 && !data[0]) {
            // The empty result, set before most commands: the block stays.
            r[0] = '\0';
            interp->result_len = 0;
            return 0;
        }
        // A text that fits the block this routine gave the result reuses it.
        if (zemlo_result_block.interp == interp && zemlo_result_block.block == r) {
            const size_t n = len < 1 ? strlen(data) : static_cast<size_t>(len);
            if (zemlo_result_block.size > n) {
                memmove(r, data, n);
                r[n] = '\0';
                zemlo_result_bytes += n;
                interp->result_len = static_cast<int32_t>(n);
                return 0;
            }
        }
    }
    replace_result(interp, data, len);
    return 0;
}
}  // namespace


// The common case calls nothing, so it saves no registers; the rest is a
// tail call.
int zemloSetResult(zemloInterp *interp, const char *data, int len) {
    if (!interp) return 0;
    if (data && zemloSetShortResult(interp, data, len)) return 0;
    zemlo_result_serial++;
    return set_result_rest(interp, data, len);
}

char *zemloResultBuffer(zemloInterp *interp, size_t len) {
    if (!interp) return nullptr;
    zemlo_result_serial++;
    if (zemloValue *old = unshare_result(interp)) zemloValueRelease(old);
    free(interp->result);
    interp->result_len = 0;
    interp->result = len <= ZEMLO_VALUE_MAX ? static_cast<char *>(malloc(len + 1)) : nullptr;
    note_block(interp, len + 1);
    if (!interp->result) {
        // Lost text must not pass for an empty result.
        heapstr_alloc_failed = len <= ZEMLO_VALUE_MAX ? HEAPSTR_NO_MEMORY : HEAPSTR_TOO_LONG;
        return nullptr;
    }
    interp->result[len] = '\0';
    interp->result_len = static_cast<int32_t>(len);
    zemlo_result_bytes += len;
    return interp->result;
}

const char *zemloProcName(zemloInterp *interp) {
    if (!interp || !interp->callframe || !interp->callframe->procname) return "root";
    return interp->callframe->procname;
}

zemloCallFrame *zemloGetCallFrame(zemloInterp *interp, int level) {
    if (!interp) return nullptr;
    if (level < 0) level = 0;
    zemloCallFrame *f = interp->callframe;
    while (f) {
        if (f->level <= level || !f->parent) return f;
        f = f->parent;
    }
    return nullptr;
}

// Byte order of the names, each byte unsigned: the order lookups bisect in.
static int compare_names(const char *a, const char *b) { return strcmp(a, b); }

// Index at which name sits or would be inserted (lower bound).
static int lower_bound(const zemloCmd *commands, int count, const char *name) {
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (compare_names(commands[mid].name, name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int zemloFindCommandIndex(zemloCmd *commands, int count, const char *name) {
    if (!commands || count <= 0 || !name) return 0;
    if (name[0] == ':' && name[1] == ':') name += 2;
    if (compare_names(commands[0].name, name) == 0) return 1;
    if (compare_names(commands[count - 1].name, name) == 0) return count;
    int lo = 0, hi = count - 1;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        int c = compare_names(commands[mid].name, name);
        if (c == 0) return mid + 1;
        if (c < 0)
            lo = mid;
        else
            hi = mid;
    }
    return 0;
}

zemloCmd *zemloGetCommand(zemloInterp *interp, const char *name) {
    if (!interp || !name || interp->count <= 0 || !interp->sorted) return nullptr;
    try {
        int i = zemloFindCommandIndex(interp->commands, interp->count, name);
        return i ? &interp->commands[i - 1] : nullptr;
    } catch (...) {
        zemloReportException("zemloGetCommand", nullptr);
        throw;
    }
}

const char *zemloStoredCommandName(const char *name) {
    return name && name[0] == ':' && name[1] == ':' ? name + 2 : name;
}

int zemloRegisterCommand(zemloInterp *interp, const char *name, zemloCmdFunc handler,
                         void *privdata, short is_proc) {
    if (!interp || !name) return 1;
    if (zemloGetCommand(interp, name)) return 8;
    name = zemloStoredCommandName(name);
    size_t n = strlen(name);
    char *copy = static_cast<char *>(malloc(n + 1));
    if (!copy) return 1;
    memcpy(copy, name, n + 1);
    zemloCmd *grown = static_cast<zemloCmd *>(
        realloc(interp->commands, sizeof(zemloCmd) * static_cast<size_t>(interp->count + 1)));
    if (!grown) {
        free(copy);
        return 1;
    }
    interp->commands = grown;
    zemloCommandTableChanged();
    // The table stays sorted: the new entry goes straight to its place.
    interp->sorted = 0;
    int at = lower_bound(grown, interp->count, copy);
    memmove(&grown[at + 1], &grown[at], sizeof(zemloCmd) * static_cast<size_t>(interp->count - at));
    grown[at].name = copy;
    grown[at].handler = handler;
    grown[at].privdata = privdata;
    grown[at].is_proc = is_proc;
    interp->count++;
    interp->sorted = 1;
    return 0;
}

void zemloSortCommandTable(zemloInterp *interp) {
    if (!interp) return;
    zemloCommandTableChanged();
    if (interp->count <= 1) return;
    interp->sorted = 0;
    // Insertion sort: after a rename only one entry is out of place.
    zemloCmd *c = interp->commands;
    for (int i = 1; i < interp->count; i++) {
        zemloCmd key = c[i];
        int j = i - 1;
        while (j >= 0 && compare_names(c[j].name, key.name) > 0) {
            c[j + 1] = c[j];
            j--;
        }
        c[j + 1] = key;
    }
    interp->sorted = 1;
}

namespace {
void release_descriptor(pd *desc);
}  // namespace

// A proc that deletes itself still reads its body until the call ends: its
// descriptor, freed while calls of it run, goes when the last of them ends
// (zemloProcCallEnd frees it again then).
void zemloFreeProcDescriptor(pd *desc) {
    if (!desc) return;
    if (desc->running > 0) {
        desc->doomed = 1;
        return;
    }
    release_descriptor(desc);
}

namespace {
void release_descriptor(pd *desc) {
    zemloFreeWaiting(desc->waiting);
    free(desc->arglist);
    free(desc->body);
    if (desc->params) {
        for (int i = 0; i < desc->param_count; i++) {
            free(desc->params[i].name);
            free(desc->params[i].def);
            if (desc->params[i].def_value) zemloValueRelease(desc->params[i].def_value);
        }
        free(desc->params);
    }
    free(desc);
}
}  // namespace

int zemloCountCommandsWithData(zemloInterp *interp, void *privdata) {
    if (!interp) return 0;
    int n = 0;
    for (int i = 0; i < interp->count; i++)
        if (interp->commands[i].privdata == privdata) n++;
    return n;
}

// Removes entry i, releasing its descriptor when no other entry shares it.
static void remove_entry(zemloInterp *interp, int i) {
    zemloCommandTableChanged();
    zemloCmd *e = &interp->commands[i];
    if (e->privdata && e->is_proc && zemloCountCommandsWithData(interp, e->privdata) == 1)
        zemloFreeProcDescriptor(static_cast<pd *>(e->privdata));
    free(e->name);
    memmove(&interp->commands[i], &interp->commands[i + 1],
            sizeof(zemloCmd) * static_cast<size_t>(interp->count - i - 1));
    interp->count--;
    if (interp->count == 0) {
        free(interp->commands);
        interp->commands = nullptr;
        return;
    }
    zemloCmd *shrunk = static_cast<zemloCmd *>(
        realloc(interp->commands, sizeof(zemloCmd) * static_cast<size_t>(interp->count)));
    if (shrunk) interp->commands = shrunk;
}

int zemloDeleteCommand(zemloInterp *interp, const char *name) {
    if (!interp || !name || interp->count <= 0) return 0;
    for (int i = 0; i < interp->count; i++) {
        if (strcmp(interp->commands[i].name, name) == 0) {
            remove_entry(interp, i);
            return 1;
        }
    }
    return 0;
}

const char *zemloFindCommandByHandler(zemloInterp *interp, zemloCmdFunc handler) {
    if (!interp) return nullptr;
    for (int i = 0; i < interp->count; i++)
        if (interp->commands[i].handler == handler) return interp->commands[i].name;
    return nullptr;
}

int zemloUnregisterHandler(zemloInterp *interp, zemloCmdFunc handler) {
    if (!interp || !handler) return 0;
    for (int i = interp->count - 1; i >= 0; i--)
        if (interp->commands[i].handler == handler) remove_entry(interp, i);
    return zemloFindCommandByHandler(interp, handler) ? 0 : 1;
}

int zemloFreeCommandTable(zemloInterp *interp) {
    if (!interp) return 1;
    zemloCommandTableChanged();
    for (int i = 0; i < interp->count; i++) {
        zemloCmd *e = &interp->commands[i];
        if (e->privdata && e->is_proc) {
            // Release each shared descriptor once: clear every later reference first.
            void *p = e->privdata;
            for (int j = i + 1; j < interp->count; j++)
                if (interp->commands[j].privdata == p) interp->commands[j].privdata = nullptr;
            zemloFreeProcDescriptor(static_cast<pd *>(p));
        }
        free(e->name);
    }
    free(interp->commands);
    interp->commands = nullptr;
    return 0;
}
