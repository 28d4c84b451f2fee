// store: named text accumulators that live for the whole process and are
// shared by every interpreter.
#include "commands/stores.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/var_util.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/vars/variables.h"
#include "incw/buffer.h"
#include "incw/crt_numbers.h"

using varcmd::level;

namespace {

// The chunk size in bytes for a new store when -size is absent; 64 times this is the largest
// accepted.
const int kDefaultChunk = 1048576;
const int kSmallestChunk = 1024;

// Entries in insertion order; the array goes when its last entry goes.
zemloStoreEntry *g_entries = nullptr;
// Slots from g_count up to g_capacity are allocated but hold no entry, so loops must stop at
// g_count.
int g_count = 0;
int g_capacity = 0;

// Index of the store with that name (NULL: the default store), or -1.
int find_store(const char *name) {
    // The default store has a null name and is matched only by a null argument; a named search
    // passes over it.
    for (int i = 0; i < g_count; i++) {
        const char *n = g_entries[i].name;
        if (!name ? !n : (n && strcmp(n, name) == 0)) return i;
    }
    return -1;
}

// Appends a store and returns its index, or -1 when the array can't grow. It doesn't look for
// duplicates, so find_store must have failed for this name first.
int add_store(const char *name, int chunk) {
    if (g_count == g_capacity) {
        // Room grows 8, 16, 32 and so on. Growing may move the array, so entries are kept by index
        // and not by pointer across an add.
        int cap = g_capacity ? g_capacity * 2 : 8;
        void *grown = realloc(g_entries, sizeof(zemloStoreEntry) * static_cast<size_t>(cap));
        if (!grown) return -1;
        g_entries = static_cast<zemloStoreEntry *>(grown);
        g_capacity = cap;
    }
    zemloStoreEntry &e = g_entries[g_count];
    e.name = name ? zemlo_strdup(name) : nullptr;
    e.buffer = new Buffer(chunk);
    // Counted last, once name and buffer are both in place.
    return g_count++;
}

// Frees the entry's name and buffer, then closes the gap to keep insertion order. With five
// entries, removing index 1 moves three down, so indexes above i found earlier are no longer
// valid.
void remove_store(int i) {
    free(g_entries[i].name);
    delete g_entries[i].buffer;
    memmove(g_entries + i, g_entries + i + 1, sizeof(zemloStoreEntry) * static_cast<size_t>(g_count - i - 1));
    if (--g_count == 0) {
        free(g_entries);
        g_entries = nullptr;
        g_capacity = 0;
    }
}

// The whole text gathered so far, without disturbing the chunking.
std::string store_text(const Buffer &b) {
    // A buffer keeps its text in two parts: text holds what has been joined and chunk the newest
    // part, of which fill bytes are in use. Both are needed, in this order; strnlen keeps the read
    // within fill.
    std::string s = b.text ? b.text : "";
    if (b.chunk && b.fill > 0) s.append(b.chunk, strnlen(b.chunk, static_cast<size_t>(b.fill)));
    return s;
}

// Whether -var names a variable that cannot take the text: a constant, or a
// variable of another kind than a plain one. Reports the refusal; the caller
// then keeps the store, so its text is not lost.
bool refuse_target(zemloInterp *interp, const char *cmd, const char *var) {
    zemloVar *v = var ? zemloGetVar(interp, var, -1) : nullptr;
    // No -var, or a name not yet in use, is no obstacle: deliver then sets the result or the new
    // variable.
    if (!v) return false;
    if (varcmd::refuse_const(interp, cmd, var, v)) return true;
    if (v->type == ZEMLO_VT_AUTO) return false;
    zemloReportError(interp, "%s: Can't assign to variable %s of type %s at level %i in %s\r\n", cmd, var,
                     zemloTypeName(v->type), level(interp), zemloProcName(interp));
    return true;
}

// Hands a store's text to the result, or with -var to that variable.
int deliver(zemloInterp *interp, const char *var, const std::string &text) {
    if (!var) {
        varcmd::set_result(interp, text);
        return 0;
    }
    return set_var(interp, var, text.c_str());
}

int syntax_error(zemloInterp *interp, const char *sub) {
    zemloReportError(interp, "%s: Syntax error '%s' at level %i in %s\r\n", "store", sub, level(interp),
                     zemloProcName(interp));
    return 1;
}

}  // namespace

int zemloCommandStore(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int chunk = kDefaultChunk;
    const char *var = nullptr;
    std::vector<const char *> pos = {argv[0], argv[1]};
    // Takes -size and -var with their values out of the words, wherever they stand after the
    // subcommand, so the forms below can be told apart by the count in pos alone. Either option as
    // the very last word has no value and stays an ordinary word.
    for (int i = 2; i < argc; i++) {
        const char *w = varcmd::word(argc, argv, i);
        if (strcmp(w, "-size") == 0 && i + 1 < argc) {
            long n = crt_atol(argv[++i]);
            // Clamped to 1024 through 67108864: -size 100 gives 1024. The upper limit is tested as
            // a long before the cast to int.
            chunk = n > kSmallestChunk ? (n > kDefaultChunk * 64L ? kDefaultChunk * 64 : static_cast<int>(n))
                                       : kSmallestChunk;
        } else if (strcmp(w, "-var") == 0 && i + 1 < argc) {
            var = argv[++i];
        } else {
            pos.push_back(w);
        }
    }
    const char *sub = pos[1];
    size_t n = pos.size();
    bool add = strcmp(sub, "add") == 0;
    // Three words add to the default store, four name the store first; the text is the last word
    // in both forms. Any other count falls through to the syntax error.
    if (add && (n == 3 || n == 4)) {
        const char *name = n == 4 ? pos[2] : nullptr;
        int i = find_store(name);
        // The chunk size matters only here, when the store is created; a later add with another
        // -size leaves it as it was.
        if (i < 0) i = add_store(name, chunk);
        if (i < 0) return 1;
        g_entries[i].buffer->addstr(pos[n - 1]);
        return 0;
    }
    bool named_form = strcmp(sub, "get") == 0 || strcmp(sub, "peek") == 0 ||
                      strcmp(sub, "length") == 0 || strcmp(sub, "exists") == 0;
    if (n == 2 && strcmp(sub, "list") == 0) {
        std::string out;
        for (int i = 0; i < g_count; i++) {
            if (i) out += ' ';
            varcmd::append_item(out, g_entries[i].name);
            out += ' ';
            // The length in bytes follows each name, so the list reads as name and length pairs.
            out += std::to_string(store_text(*g_entries[i].buffer).size());
        }
        varcmd::set_result(interp, out);
        return 0;
    }
    if (n == 2 && strcmp(sub, "clear") == 0) {
        while (g_count > 0) remove_store(g_count - 1);
        varcmd::set_result(interp, "0");
        return 0;
    }
    if (!named_form || (n != 2 && n != 3)) return syntax_error(interp, sub);
    const char *name = n == 3 ? pos[2] : nullptr;
    int i = find_store(name);
    // Answered before the missing-store checks below, since a missing store is a valid answer here
    // and not an error.
    if (strcmp(sub, "exists") == 0) {
        varcmd::set_result(interp, i >= 0 ? "1" : "0");
        return 0;
    }
    if (strcmp(sub, "length") == 0) {
        // With no stores at all the length is 0; once some store exists, asking for one that
        // doesn't is an error. The same split applies to peek, but get reports an error in both
        // cases.
        if (g_count == 0) {
            varcmd::set_result(interp, "0");
            return 0;
        }
        if (i < 0) {
            zemloReportError(interp, "store: Object not found at level %i in %s\r\n", level(interp),
                             zemloProcName(interp));
            return 1;
        }
        varcmd::set_result_long(interp, static_cast<long>(store_text(*g_entries[i].buffer).size()));
        return 0;
    }
    if (strcmp(sub, "peek") == 0) {
        if (g_count == 0) {
            varcmd::set_result(interp, "");
            return 0;
        }
        if (i < 0) {
            zemloReportError(interp, "store: object not found\r\n");
            return 1;
        }
        // Peek leaves the store in place, so repeated calls give the same text until something is
        // added.
        if (refuse_target(interp, "store peek", var)) return 1;
        return deliver(interp, var, store_text(*g_entries[i].buffer));
    }
    if (i < 0) {
        zemloReportError(interp, "store: Object not found\r\n");
        return 1;
    }
    // The order matters: the target is checked while the store still exists, and the text is
    // copied before remove_store frees the buffer and makes i stale.
    if (refuse_target(interp, "store get", var)) return 1;
    std::string text = store_text(*g_entries[i].buffer);
    remove_store(i);
    return deliver(interp, var, text);
}
