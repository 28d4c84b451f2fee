// The pieces of eval that both of its ways of running a script share: the
// token loop over the text and the prepared form of a text seen before
// (engine/eval/prepared.h). Not for command handlers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <stdlib.h>
#include <string.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/interp.h"
#include "engine/core/short_result.h"
#include "engine/core/value_limits.h"
#include "engine/eval/eval.h"
#include "engine/eval/tokeniser.h"
#include "engine/values/value.h"
#include "engine/vars/dict_kept_text.h"
#include "engine/vars/variables.h"

namespace prepared {
struct Script;
struct Site;
}

namespace evalx {

// Where a word came from: the variable whose whole value it is (a word made
// of exactly one reference to a plain variable or a dictionary variable),
// NULL for any other word, and what tells that the variable still holds that
// text (zemloWordVar, zemloWordDict).
struct WordSource {
    zemloVar *var = nullptr;
    uint64_t serial = 0;   // var's text serial when the word was made
    uint64_t epoch = 0;    // zemlo_raw_epoch then
    uint64_t records = 0;  // zemlo_var_list_serial then: no record freed since
    // A dictionary's: its table's change serial then (serials are never
    // given twice, so it names the table too); 0 for a plain variable.
    uint64_t table_serial = 0;
};

// The words of the command being assembled, one after another in one
// buffer, each ending in a NUL. The buffer keeps its size from one command
// to the next, so a command allocates nothing once warm. A handler that
// writes its words (engine/eval/word_check.h) may shorten a word in place;
// nothing lengthens one while the handler runs.
//
// A word may instead be shared: it is the text of a value block (a
// variable's value, a dictionary's kept text, a result), held by the words
// until they are cleared, uncopied (add_shared). A block no holder writes
// while another holds it, so the word keeps its text whatever runs; a
// handler that writes its words gets copies (own_shared).
struct Words {
    char *buf = nullptr;
    size_t size = 0, room = 0;
    std::vector<size_t> start;  // kSharedStart for a shared word
    std::vector<WordSource> src;
    std::vector<zemloValue *> vals;  // a shared word's block
    std::vector<char *> ptrs = std::vector<char *>(1);
    size_t index_room = 0;  // words start, src and vals have room for
    int count = 0;
    int shared = 0;  // shared words among them
    int deferred = -1;  // the word whose text is not made yet (add_deferred_dict), or -1
    // Which of the first 64 words are shared, so that clearing releases
    // them without looking at every word.
    uint64_t shared_low = 0;
    static const size_t kSharedStart = SIZE_MAX;  // matches no place in the buffer
    // Where in a prepared script the command stands, while it is dispatched
    // from there (zemloEvalWord); else NULL. Set by each caller of dispatch.
    prepared::Site *site = nullptr;
    // The interpreter whose script fills the words; set by each run that
    // fills them (running_words).
    const zemloInterp *interp = nullptr;

    Words() = default;
    Words(const Words &) = delete;
    Words &operator=(const Words &) = delete;
    ~Words() {
        if (shared) release_shared();
        free(buf);
    }

    void clear() {
        if (shared) release_shared();
        count = 0;
        size = 0;
        deferred = -1;
    }
    // A word of dictionary variable var whose text is made only when asked
    // for (make_deferred): an empty word in the buffer until then, its source
    // noted as the text's would be. Only while nothing can run before the
    // command does, so the text made later is the one made now.
    void add_deferred_dict(zemloVar *var) {
        add("", 0);
        note_other_source(var);
        deferred = count - 1;
    }
    // The deferred word's text made, shared as the text kept for its
    // variable is.
    void make_deferred(zemloInterp *interp);
    void add(const char *text, size_t len) {
        if (len > ZEMLO_VALUE_MAX || size + len + 1 > room) make_room(len, len);
        const size_t k = next_word();
        src[k].var = nullptr;
        start[k] = size;
        ptrs[k] = buf + size;
        if (len) memcpy(buf + size, text, len);
        size += len;
        buf[size++] = '\0';
    }
    // Words written out one after another: block holds them with their NULs
    // (len bytes), padded to padded, a whole number of kChunk; word i starts
    // at starts[i]. Copied in whole chunks, which the room asked for covers;
    // a block holds one word at least, so one chunk at least.
    static const size_t kChunk = 16;
    void add_block(const char *block, size_t len, size_t padded, const uint32_t *starts, int n) {
        if (size + padded + 1 > room) make_room(padded, len);
        while (static_cast<size_t>(count + n) > index_room) grow_index();
        // In locals: the stores below may not be taken to change them.
        const size_t at = size;
        char *to = buf + at;
        memcpy(to, block, kChunk);
        for (size_t i = kChunk; i < padded; i += kChunk) memcpy(to + i, block + i, kChunk);
        const size_t first = static_cast<size_t>(count);
        size_t *word_start = start.data() + first;
        WordSource *word_src = src.data() + first;
        char **word_ptr = ptrs.data() + first;
        const uint32_t *const starts_end = starts + n;
        do {
            const size_t off = *starts++;
            (word_src++)->var = nullptr;
            *word_start++ = at + off;
            *word_ptr++ = to + off;
        } while (starts != starts_end);
        count += n;
        size = at + len;
    }
    // A word that is the whole value of var (its text, len bytes).
    void add_value(const char *text, size_t len, zemloVar *var) {
        add(text, len);
        if (var) note_source(var);
    }
    // A word that is the text of block, which it holds from now on: the
    // whole value of var, when var is given.
    void add_shared(zemloValue *block, zemloVar *var) {
        const size_t k = next_word();
        src[k].var = nullptr;
        start[k] = kSharedStart;
        ptrs[k] = zemloValueText(block);
        vals[k] = block;
        zemloValueRetain(block);
        shared++;
        if (k < 64) shared_low |= uint64_t(1) << k;
        if (var) note_source(var);
    }
    // A word that is a reference's text (len bytes), the whole value of
    // source when given (substitute_var's *source): shared when text is the
    // text of a block (source's value, a dictionary's kept text), else copied.
    void add_reference(const char *text, size_t len, zemloVar *source) {
        if (source) {
            zemloValue *b = source->type == ZEMLO_VT_DICTIONARY ? zemloDictKeptBlock(source) : source->value;
            if (b && text == zemloValueText(b)) return add_shared(b, source);
        }
        add_value(text, len, source);
    }
    // Gives every shared word its copy in the buffer.
    void own_shared();
    // Which word w is the start of (hint: the likely one); -1 when none.
    int index_of(const char *w, int hint) const {
        if (hint >= 0 && hint < count && ptrs[static_cast<size_t>(hint)] == w) return hint;
        for (int k = 0; k < count; k++)
            if (ptrs[static_cast<size_t>(k)] == w) return k;
        return -1;
    }
    // The block word k shares, or NULL for a word in the buffer.
    zemloValue *shared_value(int k) const {
        return start[static_cast<size_t>(k)] == kSharedStart ? vals[static_cast<size_t>(k)] : nullptr;
    }
    // The bytes word k may be read to, its NUL included.
    size_t word_end(int k) const {
        const size_t i = static_cast<size_t>(k);
        return start[i] == kSharedStart ? vals[i]->len : size - 1 - start[i];
    }
    // Adds to the last word (a new one when there is none).
    void append(const char *text, size_t len) {
        if (count == 0) {
            add(text, len);
            return;
        }
        const size_t k = static_cast<size_t>(count - 1);
        if (start[k] == kSharedStart) own_last();  // it becomes the buffer's last
        src[k].var = nullptr;  // no longer one value whole
        size--;  // over the last word's NUL
        put_at_end(k, text, len);
    }
    // The words as a handler takes them, ending in NULL.
    char **argv() {
        ptrs[static_cast<size_t>(count)] = nullptr;
        return ptrs.data();
    }

private:
    size_t next_word() {
        if (static_cast<size_t>(count) == index_room) grow_index();
        return static_cast<size_t>(count++);
    }
    void grow_index();
    void release_shared();
    // The last word, shared, gets its copy at the end of the buffer.
    void own_last();
    // Shared word k gets its copy at the end of the buffer.
    void own_word(size_t k);
    // A plain value's source in line; any other kind's out of line.
    void note_source(zemloVar *var) {
        if (var->type != ZEMLO_VT_AUTO && var->type != ZEMLO_VT_CONST) return note_other_source(var);
        WordSource &s = src[static_cast<size_t>(count - 1)];
        s.var = var;
        s.serial = var->text_serial;
        s.epoch = zemlo_raw_epoch;
        s.records = zemlo_var_list_serial;
        s.table_serial = 0;
    }
    void note_other_source(zemloVar *var);
    // More text for word k, which ends the buffer.
    void put_at_end(size_t k, const char *text, size_t len);
    // Room for len more bytes and a NUL, for a word that is then word_len
    // long; the words' pointers follow the buffer when it moves.
    void make_room(size_t len, size_t word_len);
};

// Buffers of one nesting depth, kept from one evaluation to the next.
struct Scratch {
    Words words;
    std::string text, varbuf;
};

// Nested evaluations now running (scripts inside scripts, [..] inside [..]).
extern int32_t g_eval_depth;
extern Scratch **g_scratch;
extern int32_t g_scratch_count;
Scratch &grow_scratch(int32_t depth);
inline Scratch &scratch_at(int32_t depth) {
    return depth < g_scratch_count ? *g_scratch[depth] : grow_scratch(depth);
}
// The words of the command whose handler runs now, for a handler of interp
// that asks about its own words: every run fills the words of the nesting it
// runs at and dispatches its handlers there, and a nested run is a level
// deeper, so the words of this level are the innermost handler's (after its
// dispatch they are cleared, and hold no word). NULL when none are filled
// for interp here.
inline const Words *running_words(const zemloInterp *interp) {
    if (g_eval_depth >= g_scratch_count) return nullptr;
    const Words &w = g_scratch[g_eval_depth]->words;
    return w.interp == interp ? &w : nullptr;
}

// A word of the result's text: shared when the result shares a block.
inline void add_result_word(const zemloInterp *interp, Words &words) {
    if (zemloValue *b = zemloResultValue(interp)) return words.add_shared(b, nullptr);
    const char *r = interp->result ? interp->result : "";  // made by zemloResultValue
    words.add(r, strlen(r));
}

// zemloWordValue (engine/eval/eval.h), in line.
inline zemloValue *word_value(const zemloInterp *interp, char **argv, int i) {
    const Words *w = running_words(interp);
    if (!w || !w->shared || w->ptrs.data() != argv || i < 0 || i >= w->count) return nullptr;
    zemloValue *b = w->shared_value(i);
    return b && zemloValueText(b) == argv[i] ? b : nullptr;
}

// The text of the innermost evaluation now running, and the bytes of the
// copies handed to the evaluations now running.
extern const char *g_eval_text;
extern int32_t g_eval_len;
extern size_t g_copied_bytes;

// The bytes a script of text[0..len) adds to the copies held for nesting: 0
// for the outermost script and for a part of the text evaluated around it.
inline size_t copy_cost(const char *text, int32_t len) {
    if (g_eval_depth == 0) return 0;
    const uintptr_t p = reinterpret_cast<uintptr_t>(text), w = reinterpret_cast<uintptr_t>(g_eval_text);
    const bool within = g_eval_text && p >= w && p + static_cast<uintptr_t>(len) <= w + static_cast<uintptr_t>(g_eval_len);
    return within ? 0 : static_cast<size_t>(len);
}

// The bytes of copies one more nesting level may hold, or -1 when none may
// start.
int64_t nesting_room();
// Copies held for nesting count from this depth on.
const int32_t kCopyBudgetFromDepth = 64;
// Per thread, learnt once: the stack address below which less than the
// reserve would be left (0 when the bounds are unknown), so that each
// evaluation compares one address instead of asking for the room left. Above
// every address until learnt (learn_stack_floor).
extern __attribute__((tls_model("initial-exec"))) thread_local uintptr_t t_stack_floor;
__attribute__((noinline)) bool learn_stack_floor(uintptr_t here);
inline __attribute__((always_inline)) bool stack_has_reserve() {
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return __builtin_expect(here >= t_stack_floor, 1) || learn_stack_floor(here);
}
// check_depth past its common case.
__attribute__((noinline)) int check_depth_fully(zemloInterp *interp, size_t copied);
// 0 when it may; else reports and returns 1.
inline __attribute__((always_inline)) int check_depth(zemloInterp *interp, size_t copied) {
    // Below the depth where copies count, any copy may start.
    if (g_eval_depth < kCopyBudgetFromDepth && stack_has_reserve()) return 0;
    return check_depth_fully(interp, copied);
}
struct DepthGuard {
    const char *outer_text = g_eval_text;
    int32_t outer_len = g_eval_len;
    size_t copied;
    DepthGuard(const char *text, int32_t len, size_t copied) : copied(copied) {
        g_eval_depth++;
        g_eval_text = text;
        g_eval_len = len;
        g_copied_bytes += copied;
    }
    ~DepthGuard() {
        g_eval_depth--;
        g_eval_text = outer_text;
        g_eval_len = outer_len;
        g_copied_bytes -= copied;
    }
};

// Inside a catch-all of eval: running out of memory, or a value past the
// limit, fails this evaluation as any error does; other faults go on.
int eval_fault(zemloInterp *interp);

// How a piece of text joins the command: a word of its own, the end of the
// word before it, or (after {*}) a list of words. source: the variable whose
// whole value text is, when it is one (substitute_var's *source).
enum JoinMode : uint8_t { kNewWord, kAppend, kExpand };
// The {*} case of join_text.
void join_expanded(zemloInterp *interp, Words &words, const char *text, size_t len);
inline void join_text(zemloInterp *interp, Words &words, JoinMode mode, const char *text, size_t len,
                      zemloVar *source = nullptr) {
    if (mode == kNewWord)
        words.add_reference(text, len, source);
    else if (mode == kAppend)
        words.append(text, len);
    else
        join_expanded(interp, words, text, len);
}

// The join mode eval gives a token, from the type before it and its own, with
// the {*} flag updated as eval updates it.
JoinMode join_mode(int prev, int type, bool &expand);

// Whether the PT_VAR token t read by parser p names a variable straight out
// (no element, no name taken from another variable): substituting it runs no
// code, and changes no text but that of an alias read from another level.
inline bool names_plain_variable(const zemloParser &p, const std::string &t) {
    return !p.has_subscript && !t.empty() && t[0] != '$' && t[0] != '{';
}

// Substitutes a PT_VAR token t read by parser p; 0 with the text in out,
// else 1 (reported).
int substitute_var(zemloInterp *interp, zemloParser &p, const std::string &t, std::string &out);
// The same, but a plain variable's value, or the text a dictionary variable
// keeps beside its table, is handed back where it stands (*direct,
// *direct_len; valid until anything else runs) instead of copied; *source,
// when asked, is then that variable (else NULL). memo, when given, is the
// caller's own for t (zemloGetVarMemo), or, when t names an element, for
// the variable its subscript reads.
// *shared, when asked, is the value block an element's text handed back
// is (else NULL), for the word to share. array_memo, when given, is the
// caller's own for the array an element reference names.
int substitute_var(zemloInterp *interp, zemloParser &p, const std::string &t, std::string &out,
                   const char **direct, size_t *direct_len, zemloVar **source = nullptr,
                   zemloVarMemo *memo = nullptr, zemloValue **shared = nullptr,
                   zemloVarMemo *array_memo = nullptr);

// The element a subscripted reference to array name gives (evalResolveArray):
// its text where the table keeps it (*direct, valid until anything else
// runs), or a copy from malloc (*owned) when a struct member was read from
// it. 0, or 1 when reported. memo, when given, is the caller's own for a
// subscript that is one reference to a variable.
// *block, when asked, is the value block *direct is the text of, when the
// array may share it (zemloElementToShare), else NULL. array_memo, when
// given, is the caller's own for name.
int resolve_element(zemloInterp *interp, zemloParser *parser, const char *name, const char **direct,
                    char **owned, zemloVarMemo *memo = nullptr, zemloValue **block = nullptr,
                    zemloVarMemo *array_memo = nullptr);

// A command name found once, kept while the command table is unchanged.
struct CommandMemo {
    zemloInterp *interp = nullptr;
    uint64_t epoch = 0;
    zemloCmd *cmd = nullptr;
    // The memo serves one command word written out in the script: the name
    // is the one it was made for, and an unchanged table still maps it there.
    bool fixed_name = false;
    // A fixed name, found once, that is no number and no root-frame call:
    // dispatch's common path need not look at it again.
    bool plain_fixed = false;
    // Settled when the command was found, and true of it while the memo
    // holds (an entry changed in place changes the epoch): its handler may
    // write its words (zemloWordsWrittenBy), and, for a plain fixed name,
    // the name is "set", which leaves the last result's kind as it was.
    bool writes_words = false;
    bool keeps_kind = false;
};

// A command of a prepared script whose second word is written out whole: a
// handler with a direct entry (engine/core/builtin_table.h) is called through it,
// with the memo kept here for that name.
struct DirectSite {
    zemloVarMemo target{};
    zemloCmdFunc handler = nullptr;  // the handler last asked about
    zemloCmdFunc entry = nullptr;    // its direct entry, or NULL
};

// The command a name stands for, found through memo when it still holds.
zemloCmd *lookup_command(zemloInterp *interp, const char *name, CommandMemo *memo);
// Whether the command words' dispatch runs is one that may take their
// deferred word as it is (zemlo_table_words_handler on dispatch's common
// path); else the word's text is made first.
bool deferred_word_taken(zemloInterp *interp, const Words &words, const CommandMemo *memo);

// What eval does after a command: read on, or end with a code. A flag of
// its own, since a script can raise any int as a code.
struct Step {
    bool stop;
    int code;
};
inline Step go_on() { return Step{false, 0}; }
inline Step stop_with(int code) { return Step{true, code}; }

// Runs the words of one command and says whether eval goes on or the code
// it ends with; final_code receives the code a proc's return leaves for the end.
// memo, when given, remembers the command the first word names.
Step dispatch(zemloInterp *interp, Words &words, int &final_code, CommandMemo *memo);

// dispatch, quicker in the common case: nothing traced or stepped, the
// command remembered in memo.
Step dispatch_plain(zemloInterp *interp, Words &words, int &final_code, CommandMemo *memo);

// What dispatch_plain does once it has found the command, for a caller that
// has checked what dispatch_plain checks (nothing traced, stepped or kept as
// a call trace, the first word no number and no root-frame call) and found
// the command itself: counts it, notes its words in the frame and runs its
// handler. Returns the code eval_resolved_words would return.
int run_plain_command(zemloInterp *interp, zemloCmd *cmd, int argc, char **argv);
// (count_plain_command, the same account for a command whose work the
// caller does itself, is in eval_dispatch_hot.h.)

// The end of a subst-only evaluation: the words joined into the result.
int subst_only_result(zemloInterp *interp, Words &words);

void report_parse_error(zemloInterp *interp, const zemloParser &p);

// Eval of a range of text (a bracketed command is not NUL-terminated).
int eval_range(zemloInterp *interp, const char *script, int32_t len, short substOnly);
// The token loop over text[0..len), for a caller that has checked and raised
// the nesting depth.
int eval_body(zemloInterp *interp, const char *script, int32_t len, short substOnly);

// eval_range for a held script (zemloEvalHeld) checks what cannot change
// between the runs of one command once, on its first run: the nesting depth,
// the copies held and the place on the C stack are the same for every run
// from the command that holds the script, so a check that passed once passes
// again.
inline bool checked_before(const zemloHeldScript &h) {
    return h.checked_depth == g_eval_depth && h.checked_copied == g_copied_bytes;
}

// Eval of a prepared script, with the same nesting checks; text[0..len) is
// the text it was prepared from as the caller holds it (the run evaluates the
// script's own copy), `copied` what it adds to the copies held for nesting.
int eval_prepared(zemloInterp *interp, prepared::Script *script, const char *text, int32_t len,
                  size_t copied, short substOnly);

// Text that the tokeniser reads as one word exactly as written: no blank,
// control or non-ASCII byte, none of $[]{}"\; and, for the first word of a
// command, no leading "#".
bool is_plain_word(const char *w, size_t n, bool first);

// Eval of the one-command script that joins words[0..n) (lens[i] bytes each)
// with single blanks, without that text: when every word is either plain
// text that the tokeniser takes as one word as it stands, or "$" and a plain
// variable name, the command runs exactly as eval of the joined text would
// run it (same checks, substitutions, counters and codes), and *code is its
// code. Returns false, having done nothing, when a word has another form or a
// reference would not give a plain value; the caller then evaluates the
// joined text.
bool eval_simple_words(zemloInterp *interp, const char *const *words, const size_t *lens, int n,
                       CommandMemo *memo, int *code);
// The second half of eval_simple_words, for a caller that has made its
// checks already: words[0] is plain text, and each other word is plain text
// (vars[i] NULL) or a reference to vars[i], a variable with a plain value.
int eval_resolved_words(zemloInterp *interp, const char *const *words, const size_t *lens,
                        zemloVar *const *vars, int n, CommandMemo *memo);

// "$" and a name of letters, digits, "_" and ".": a reference that
// eval_simple_words substitutes itself.
bool is_plain_reference(const char *w, size_t n);

}  // namespace evalx
