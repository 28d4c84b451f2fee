// Prepared scripts: the token loop of eval run once over a text, recording
// what it would do with each token, and a runner that does those things.
#include "engine/eval/prepared.h"

#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/debug_state.h"
#include "engine/core/options.h"
#include "engine/eval/eval.h"
#include "engine/eval/eval_dispatch_hot.h"
#include "engine/eval/eval_internal.h"
#include "engine/eval/in_place_answers.h"
#include "engine/eval/tokeniser.h"
#include "engine/vars/dict_kept_text.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/struct_vars.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"

namespace prepared {

namespace {

using evalx::JoinMode;

// Texts longer than this are read token by token (a whole program is
// usually run once; its loops and procs are what comes back).
const int32_t kMaxText = 128 * 1024;
// Kept scripts are dropped when they take more than this.
const size_t kBudget = 4u * 1024 * 1024;

enum StepKind : uint8_t {
    kLiteral,     // text joined as it stands
    kWords,       // written-out words one after another, copied in one go
    kSharedWord,  // a long written-out word, a value block the step holds: shared, not copied
    kVariable,    // a reference, substituted
    kCommand,     // a bracketed command, run
    kResultCommand,  // one whose result its command may take (Step::result_answer)
    kDigitCommand,  // bracketed text beginning with a digit: taken literally
    kEmptyCommand,  // "[]": the result as it is
    kDispatch,    // end of a command: run its words
    kParseError,  // the tokeniser refused the text here
    kEnd          // end of the text
};

// What takes a bracketed command's result in place (Step::result_answer).
enum ResultAnswer : uint8_t { kNoResultAnswer, kSetsResult, kReturnsResult };

}  // namespace

struct Script;

// The prepared scripts a command's words were found to be (an `if` branch, a
// loop body), held where the command stands in its script: word i's at i.
struct SiteScripts {
    static const int kWords = 8;
    Script *held[kWords] = {};
    SiteScripts() = default;
    SiteScripts(const SiteScripts &) = delete;
    SiteScripts &operator=(const SiteScripts &) = delete;
    ~SiteScripts() {
        for (Script *s : held)
            if (s) release(s);
    }
};
struct Site {
    std::unique_ptr<SiteScripts> scripts;  // made on the first one found
};

namespace {

// A value block held, released with its holder (a step moves, never copies).
struct HeldValue {
    zemloValue *block = nullptr;
    HeldValue() = default;
    HeldValue(const HeldValue &) = delete;
    HeldValue &operator=(const HeldValue &) = delete;
    HeldValue(HeldValue &&o) noexcept : block(o.block) { o.block = nullptr; }
    HeldValue &operator=(HeldValue &&o) noexcept {
        std::swap(block, o.block);
        return *this;
    }
    ~HeldValue() {
        if (block) zemloValueRelease(block);
    }
};

struct Step {
    StepKind kind;
    JoinMode mode = evalx::kNewWord;
    uint32_t off = 0, len = 0;        // the token's text within the script
    int32_t snapshot = -1;            // parser state after the token
    // A reference's name, a digit command's text, kWords' block (also a
    // dispatch's: the words that end its command, added first).
    std::string word;
    std::vector<uint32_t> starts;     // kWords: where each word starts in the block
    uint32_t block_len = 0;           // kWords: the block's bytes, every word's NUL with them
    HeldValue value;                  // kSharedWord: the word's text
    std::unique_ptr<Script> child;    // a bracketed command, prepared on its first run
    bool child_tried = false;
    // A dispatch's whose command is its block alone, with a direct site
    // (whole): where the block's words, as a handler takes them, start in the
    // script's written words (once made), plus 1; else 0.
    uint32_t written = 0;
    bool whole = false;
    evalx::CommandMemo memo;          // the command the words named last time
    Site site;                        // a dispatch's: scripts its words were found to be
    // A dispatch's whose second word is written out whole: the memo of that
    // name for its handler's direct entry; else NULL.
    std::unique_ptr<evalx::DirectSite> direct;
    zemloVarMemo var{};               // the record a reference found last time
    zemloVarMemo array{};             // an element reference's: the array it found last time
    structfields::SiteRef field;      // the field a reference was found to read
    bool last = false;                // the dispatch of the script's last command
    bool plain_name = false;          // a reference naming a variable straight out
    bool local_name = false;          // such a reference without a leading "::"
    // A bracketed command that is the last word of `set NAME [..]`, NAME
    // written out plainly, or of `return [..]`: its command then takes the
    // result in place (kSetsResult, kReturnsResult), until that has failed
    // kAnswerTries times in a row (a variable made anew on every run).
    uint8_t result_answer = kNoResultAnswer;
    uint8_t answer_tries = kAnswerTries;
    static const uint8_t kAnswerTries = 4;
};

}  // namespace

struct Script {
    std::string text;
    std::vector<Step> steps;
    std::vector<zemloParser> snapshots;  // point into text
    // The words of the commands written out whole (Step::written), each
    // command's ending in NULL: they point into their steps' blocks. Made on
    // a run that finds one of them remembered, so never for a script run
    // once, and never changed after (a handler may be running on them).
    std::vector<char *> written;
    bool written_made = false;
    bool readable = false;  // false: the text must be read token by token
    // The first step that does anything but a subst-only run: the dispatches
    // of empty commands the text starts with (a body's first line break) run
    // no command.
    size_t first_step = 0;
    // The text is one command written out whole whose second word is too
    // (`incr i`): its dispatch is the step at first_step, the end follows.
    bool single_whole = false;
    // The text is one command whose written-out words, its name first, are
    // followed by references, each a word whole, to variables of this level
    // by name (`< $i $n`, `lindex $l 0`, whose last word is its dispatch's),
    // kMaxSimple of them at most: its dispatch is the step before the end.
    bool single_simple = false;
    // Runs of a single_simple script that may still fail to take its way
    // before it stops trying: a success gives them all back.
    uint8_t simple_tries = kSimpleTries;
    static const uint8_t kSimpleTries = 4;
    static const int kMaxSimple = 4;
    // What its one command may be answered with in place (single_simple or
    // single_whole; engine/eval/in_place_answers.h).
    inplace::Answer answer;
    int32_t running = 0;    // runs now under way (a kept script in use is not dropped)
    size_t bytes = 0;       // for a kept script: with every bracketed command in it
    Script *root = this;    // the kept script this one is part of
    Script() = default;
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;
    // Out of line: a step holds its bracketed command's script, so a step's
    // own destructor stays small enough to be put in line where steps move.
    __attribute__((noinline)) ~Script() {}
};

namespace {

size_t g_bytes = 0;
uint64_t g_drops = 0;

size_t script_bytes(const Script &s) {
    size_t n = sizeof(Script) + s.text.capacity() + s.steps.capacity() * sizeof(Step) +
               s.snapshots.capacity() * sizeof(zemloParser);
    for (const Step &st : s.steps) {
        n += st.word.capacity() + st.starts.capacity() * sizeof(uint32_t);
        if (st.value.block) n += sizeof(zemloValue) + st.value.block->room;
    }
    return n;
}

// Runs the token loop over the script's text without running anything.
// Returns false when what the loop does depends on run-time values: a
// subscripted reference directly followed by "." may take a struct member's
// name from the text that follows, moving the loop's place in the text.
bool prepare_steps(Script &s) {
    zemloParser p{};
    p.text = s.text.data();
    p.p = s.text.data();
    p.len = static_cast<int32_t>(s.text.size());
    p.type = PT_EOL;
    bool expand = false;
    auto add = [&](StepKind kind) -> Step & {
        s.steps.emplace_back();
        Step &st = s.steps.back();
        st.kind = kind;
        return st;
    };
    auto snapshot = [&]() {
        s.snapshots.push_back(p);
        return static_cast<int32_t>(s.snapshots.size() - 1);
    };
    for (;;) {
        int prev = p.type;
        if (zemloGetToken(&p) != 0) {
            add(kParseError).snapshot = snapshot();
            return true;
        }
        if (p.type == PT_EXPAND && !(p.len > 0 && *p.p == '"')) {
            expand = true;
            p.type = PT_SEP;
            continue;
        }
        if (p.type == PT_EOF) {
            add(kEnd);
            return true;
        }
        int type = p.type;
        if (type == PT_SEP) continue;
        if (type == PT_EOL) {
            add(kDispatch);
            continue;
        }
        const int32_t token_len = p.end >= p.start ? static_cast<int32_t>(p.end - p.start + 1) : 0;
        const uint32_t off = static_cast<uint32_t>(p.start - s.text.data());
        StepKind kind = kLiteral;
        if (type == PT_CMD) {
            if (token_len == 0)
                kind = kEmptyCommand;
            else
                kind = isdigit(static_cast<unsigned char>(p.start[0])) ? kDigitCommand : kCommand;
        } else if (type == PT_VAR) {
            if (p.has_subscript && p.len > 0 && *p.p == '.') return false;
            kind = kVariable;
        }
        Step &st = add(kind);
        st.off = token_len > 0 ? off : 0;
        st.len = static_cast<uint32_t>(token_len);
        if (kind == kVariable || kind == kDigitCommand)
            st.word.assign(p.start, static_cast<size_t>(token_len));
        if (kind == kVariable) st.snapshot = snapshot();
        st.mode = evalx::join_mode(prev, type, expand);
    }
}

// Marks the dispatch of the last command.
void mark_last_command(Script &s) {
    for (size_t i = 0; i + 1 < s.steps.size(); i++)
        if (s.steps[i].kind == kDispatch) s.steps[i].last = s.steps[i + 1].kind == kEnd;
}

// Calls f(b, e, d) for each command whose name starts with written-out text:
// its steps run from b to its dispatch d at e.
template <class F> void each_named_command(Script &s, F f) {
    size_t first = 0;
    for (size_t e = 0; e < s.steps.size(); e++) {
        Step &d = s.steps[e];
        if (d.kind == kEnd || d.kind == kParseError) break;
        if (d.kind != kDispatch) continue;
        const size_t b = first;
        first = e + 1;
        if (b == e || s.steps[b].kind != kLiteral || s.steps[b].mode != evalx::kNewWord) continue;
        f(b, e, d);
    }
}

// Marks the dispatches whose command word is written out whole: their memo
// always meets the same name.
void mark_fixed_names(Script &s) {
    each_named_command(s, [&](size_t b, size_t e, Step &d) {
        size_t j = b;
        while (++j < e && s.steps[j].mode == evalx::kAppend)
            if (s.steps[j].kind != kLiteral) break;
        d.memo.fixed_name = j == e || s.steps[j].mode != evalx::kAppend;
        // The second word: the first step after the name's that starts a word.
        while (j < e && s.steps[j].mode == evalx::kAppend) j++;
        const bool second_written = j < e && s.steps[j].kind == kLiteral && s.steps[j].mode == evalx::kNewWord &&
                                    s.steps[j].len > 0 && (j + 1 == e || s.steps[j + 1].mode != evalx::kAppend);
        if (second_written) d.direct.reset(new evalx::DirectSite());
    });
}

// A reference that names a variable straight out (no element, no name taken
// from another variable): substituting it runs no code, and changes no text
// but that of an alias read from another level.
bool names_plain_variable(const Script &s, const Step &st) {
    return evalx::names_plain_variable(s.snapshots[static_cast<size_t>(st.snapshot)], st.word);
}

// A kWords step right before a dispatch becomes the dispatch's own block: one
// step fewer for each command that ends with written-out words. In place:
// each step moves once at most.
void fold_words_into_dispatch(Script &s) {
    std::vector<Step> &steps = s.steps;
    size_t out = 0;
    for (size_t i = 0; i < steps.size(); i++) {
        Step &st = steps[i];
        if (st.kind == kDispatch && out > 0 && steps[out - 1].kind == kWords) {
            Step &w = steps[--out];
            st.word = std::move(w.word);
            st.starts = std::move(w.starts);
            st.block_len = w.block_len;
            st.whole = st.direct && (out == 0 || steps[out - 1].kind == kDispatch);
        }
        if (out != i) steps[out] = std::move(st);
        out++;
    }
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(out), steps.end());
}

// Written-out words this long or longer (bodies, literal lists) are value
// blocks of their own, made once: every run shares the block, and what
// commands keep of its text (its elements, a switch's cases) stays with it.
const uint32_t kShareWordFrom = 64;

// Makes a literal step at i that is a word whole, of kShareWordFrom bytes or
// more, a kSharedWord step; false when it stays (or no block could be made).
bool share_written_word(Script &s, size_t i) {
    Step &st = s.steps[i];
    if (st.kind != kLiteral || st.mode != evalx::kNewWord || st.len < kShareWordFrom) return false;
    if (i + 1 < s.steps.size() && s.steps[i + 1].mode != evalx::kNewWord) return false;
    zemloValue *b = zemloValueNew(s.text.data() + st.off, st.len, false);
    if (!b) return false;
    st.kind = kSharedWord;
    st.value.block = b;
    return true;
}

// Joins each run of literal steps that begin words into one kWords step: the
// words with their NULs, padded to whole chunks of Words::kChunk bytes. In
// place: a run's first literal becomes its kWords step.
void join_written_words(Script &s) {
    std::vector<Step> &steps = s.steps;
    size_t out = 0;
    for (size_t i = 0; i < steps.size(); i++) {
        Step &st = steps[i];
        const bool word = st.kind == kLiteral && st.mode == evalx::kNewWord && !share_written_word(s, i);
        if (word && out > 0 && steps[out - 1].kind == kWords) {
            Step &w = steps[out - 1];
            w.starts.push_back(w.block_len);
            w.word.append(s.text.data() + st.off, st.len);
            w.word += '\0';
            w.block_len += st.len + 1;
            continue;
        }
        if (out != i) steps[out] = std::move(st);
        Step &w = steps[out++];
        if (!word) continue;
        // A literal holds nothing but its kind, mode and place in the text.
        w.kind = kWords;
        w.mode = evalx::kNewWord;
        w.starts.push_back(0);
        w.word.assign(s.text.data() + w.off, w.len);
        w.word += '\0';
        w.block_len = w.len + 1;
        w.off = w.len = 0;
    }
    steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(out), steps.end());
    for (Step &w : steps)
        if (w.kind == kWords) {
            w.word.resize((w.block_len + evalx::Words::kChunk - 1) / evalx::Words::kChunk * evalx::Words::kChunk, '\0');
            w.word.shrink_to_fit();
            w.starts.shrink_to_fit();
        }
    fold_words_into_dispatch(s);
}

// Marks the references that name a variable straight out, whose reading
// leaves the parser state as it was, and where the steps that run start.
void mark_plain_names(Script &s) {
    for (Step &st : s.steps)
        if (st.kind == kVariable) {
            st.plain_name = names_plain_variable(s, st);
            st.local_name = st.plain_name && st.word[0] != ':';
        }
    while (s.first_step < s.steps.size() && s.steps[s.first_step].kind == kDispatch && !s.steps[s.first_step].block_len)
        s.first_step++;
}

// Whether s is one command of written-out words and then references to this
// level's variables, each a word whole (Script::single_simple).
bool is_single_simple(const Script &s) {
    const size_t f = s.first_step, n = s.steps.size();
    if (n < f + 3 || s.steps[f].kind != kWords || s.steps[n - 1].kind != kEnd) return false;
    const Step &d = s.steps[n - 2];
    if (d.kind != kDispatch || !d.last || d.whole) return false;
    // The command's written-out words, its name first, then its references.
    const size_t refs = n - 2 - (f + 1);
    for (size_t j = f + 1; j + 2 < n; j++) {
        const Step &st = s.steps[j];
        // A dotted name may be a struct's field: it is read where it was
        // found (Step::field) once the longer way has found it.
        if (st.kind != kVariable || !st.local_name || st.mode != evalx::kNewWord) return false;
    }
    // The dispatch's own written words start words of their own.
    return refs > 0 && refs <= static_cast<size_t>(Script::kMaxSimple);
}

// Marks a text of one command that the runner takes a shorter way through.
void mark_single_command(Script &s) {
    const size_t f = s.first_step;
    s.single_whole = f + 2 == s.steps.size() && s.steps[f].kind == kDispatch && s.steps[f].whole && s.steps[f].last &&
                     s.steps[f + 1].kind == kEnd;
    s.single_simple = is_single_simple(s);
}

// Marks each bracketed command that ends a `set NAME [..]` or a
// `return [..]` whose written words are one block of their own, NAME written
// out plainly: the dispatch right after it has no block (and a direct site
// for NAME).
void mark_result_answers(Script &s) {
    for (size_t i = 1; i + 1 < s.steps.size(); i++) {
        Step &c = s.steps[i];
        const Step &w = s.steps[i - 1], &d = s.steps[i + 1];
        if (c.kind != kCommand || c.mode != evalx::kNewWord || w.kind != kWords || d.kind != kDispatch ||
            d.block_len)
            continue;
        if (i >= 2 && s.steps[i - 2].kind != kDispatch) continue;
        const char *name = w.word.c_str();
        if (w.starts.size() == 2 && d.direct && evalx::is_set_word(name) && inplace::plain_name(&w.word[w.starts[1]]))
            c.result_answer = kSetsResult;
        else if (w.starts.size() == 1 && strcmp(name, "return") == 0)
            c.result_answer = kReturnsResult;
        if (c.result_answer) c.kind = kResultCommand;
    }
}

// The words of s's one command as plan takes them: a block's written words.
void plan_block(const Step &st, std::vector<inplace::PlanWord> &words) {
    for (uint32_t at : st.starts) {
        words.emplace_back();
        words.back().text = &st.word[at];
    }
}

// The words of s when it is one command of written words, references each
// a word whole (a plain local variable or an element `$a($k)`), and words of
// written text and one plain local variable (`seen($w)`), as plan takes
// them; false for any other script.
bool plan_one_command(Script &s, std::vector<inplace::PlanWord> &words) {
    const size_t f = s.first_step, n = s.steps.size();
    if (n < f + 3 || s.steps[n - 1].kind != kEnd) return false;
    const Step &d = s.steps[n - 2];
    if (d.kind != kDispatch || !d.last || d.whole) return false;
    for (size_t j = f; j + 2 < n; j++) {
        Step &st = s.steps[j];
        inplace::PlanWord *last = words.empty() ? nullptr : &words.back();
        if (st.kind == kWords && st.mode == evalx::kNewWord) {
            plan_block(st, words);
        } else if (st.kind == kVariable && st.mode == evalx::kNewWord && st.local_name) {
            words.emplace_back();
            words.back().name = st.word.c_str();
            words.back().memo = &st.var;
        } else if (st.kind == kVariable && st.mode == evalx::kNewWord && !st.field.slot) {
            // An element of an array named plainly: its subscript as written.
            const zemloParser &p = s.snapshots[static_cast<size_t>(st.snapshot)];
            if (!p.has_subscript || p.sub_len <= 0 || !inplace::plain_name(st.word.c_str())) return false;
            words.emplace_back();
            inplace::PlanWord &w = words.back();
            w.name = st.word.c_str();
            w.memo = &st.var;
            w.array = &st.array;
            w.sub = p.sub_start;
            w.sub_len = static_cast<uint32_t>(p.sub_len);
        } else if (st.kind == kVariable && st.mode == evalx::kAppend && st.local_name && last && last->text &&
                   !last->name) {
            last->name = st.word.c_str();
            last->memo = &st.var;
        } else if (st.kind == kLiteral && st.mode == evalx::kAppend && last && last->text && last->name &&
                   !last->array && !last->tail && st.len > 0) {
            last->tail = s.text.data() + st.off;
            last->tail_len = st.len;
        } else {
            return false;
        }
        if (words.size() > 3) return false;
    }
    plan_block(d, words);
    return true;
}

// s's answer in place, once its steps stay where they are (they hold the
// words and memos it points to).
void plan_answer(Script &s) {
    const size_t f = s.first_step, n = s.steps.size();
    std::vector<inplace::PlanWord> words;
    Step *d = nullptr;
    if (s.single_whole) {
        d = &s.steps[f];
        plan_block(*d, words);
    } else if (s.single_simple) {
        d = &s.steps[n - 2];
        plan_block(s.steps[f], words);
        for (size_t j = f + 1; j + 2 < n; j++) {
            words.emplace_back();
            words.back().name = s.steps[j].word.c_str();
            words.back().memo = &s.steps[j].var;
        }
        plan_block(*d, words);
    } else if (!plan_one_command(s, words)) {
        return;
    } else {
        d = &s.steps[n - 2];
    }
    if (!d || words.size() > 3) return;
    s.answer = inplace::plan(words.data(), static_cast<int>(words.size()), &d->memo,
                             d->direct ? &d->direct->target : nullptr);
}

std::unique_ptr<Script> make_script(const char *text, int32_t len) {
    std::unique_ptr<Script> s(new Script());
    s->text.assign(text, static_cast<size_t>(len));
    s->readable = prepare_steps(*s);
    if (s->readable) {
        mark_last_command(*s);
        mark_fixed_names(*s);
        join_written_words(*s);
        mark_plain_names(*s);
        mark_single_command(*s);
        mark_result_answers(*s);
    }
    if (!s->readable) {
        s->steps.clear();
        s->steps.shrink_to_fit();
        s->snapshots.clear();
        s->snapshots.shrink_to_fit();
    } else {
        s->steps.shrink_to_fit();
        s->snapshots.shrink_to_fit();
        plan_answer(*s);
    }
    s->bytes = script_bytes(*s);
    return s;
}

// ---- the store of kept scripts ------------------------------------------

struct Key {
    std::string_view text;
    size_t hash;
    bool operator==(const Key &o) const { return hash == o.hash && text == o.text; }
};
struct KeyHash {
    size_t operator()(const Key &k) const { return k.hash; }
};

struct Store {
    std::unordered_map<Key, Script *, KeyHash> scripts;
    // Where a text was last found: most texts come back from the same place
    // (a proc body, the words of a loop), so a comparison replaces the hash.
    struct Recent {
        const char *at = nullptr;
        int32_t len = 0;
        Script *script = nullptr;
    } recent[256];
    // Hashes of texts seen once: a text is prepared when it comes back. Each
    // is noted in two places, found by different bits of its hash, so that
    // two texts met in turn (a loop's body and its condition) whose first
    // places are the same cannot keep each other from being prepared.
    static const size_t kSeen = 4096;
    size_t seen[kSeen] = {};
    bool seen_before(size_t hash) {
        size_t &first = seen[hash % kSeen], &second = seen[(hash / kSeen) % kSeen];
        if (first == hash || second == hash) return true;
        first = hash;
        second = hash;
        return false;
    }
};

Store *g_store = nullptr;  // never freed: a script may run while the program ends

Store &store() {
    if (!g_store) g_store = new Store();
    return *g_store;
}

size_t recent_slot(const char *at) {
    uintptr_t v = reinterpret_cast<uintptr_t>(at);
    return static_cast<size_t>((v >> 3) ^ (v >> 11)) & 255;
}

// Drops every kept script not running now.
void shrink(Store &st) {
    g_drops++;
    for (auto &r : st.recent) r = Store::Recent();
    for (auto it = st.scripts.begin(); it != st.scripts.end();) {
        Script *s = it->second;
        if (s->running > 0) {
            ++it;
            continue;
        }
        g_bytes -= s->bytes;
        it = st.scripts.erase(it);
        delete s;
    }
}

// A bracketed command prepared inside a kept script is dropped with it.
void account_child(Script &parent, Script &child) {
    child.root = parent.root;
    parent.root->bytes += child.bytes;
    g_bytes += child.bytes;
}

}  // namespace

namespace {

// Whether a[0..len) and b[0..len) hold the same bytes; a text of 4 to 32
// bytes, as most conditions and branches are, by words, the last one
// overlapping the one before.
template <class W> inline W word_at(const char *p) {
    W w;
    memcpy(&w, p, sizeof w);
    return w;
}
inline bool same_text(const char *a, const char *b, size_t len) {
    if (len < 4 || len > 32) return memcmp(a, b, len) == 0;
    if (len < 8)
        return ((word_at<uint32_t>(a) ^ word_at<uint32_t>(b)) |
                (word_at<uint32_t>(a + len - 4) ^ word_at<uint32_t>(b + len - 4))) == 0;
    uint64_t diff = word_at<uint64_t>(a + len - 8) ^ word_at<uint64_t>(b + len - 8);
    for (size_t i = 0; i + 8 < len; i += 8) diff |= word_at<uint64_t>(a + i) ^ word_at<uint64_t>(b + i);
    return diff == 0;
}

// lookup for a text not where it was last found: through the hash.
__attribute__((noinline)) Script *lookup_stored(Store &st, Store::Recent &r, const char *text, int32_t len,
                                                bool *again) {
    std::string_view view(text, static_cast<size_t>(len));
    Key key{view, std::hash<std::string_view>()(view)};
    auto it = st.scripts.find(key);
    Script *s = nullptr;
    if (it != st.scripts.end()) {
        s = it->second;
    } else {
        if (!st.seen_before(key.hash)) {
            if (again) *again = true;
            return nullptr;
        }
        std::unique_ptr<Script> made = make_script(text, len);
        if (g_bytes + made->bytes > kBudget) shrink(st);
        s = made.release();
        g_bytes += s->bytes;
        st.scripts.emplace(Key{std::string_view(s->text), key.hash}, s);
    }
    r.at = text;
    r.len = len;
    r.script = s;
    return s->readable ? s : nullptr;
}

}  // namespace

Script *lookup(const char *text, int32_t len, bool *again) {
    if (again) *again = false;
    if (!text || len <= 0 || len > kMaxText) return nullptr;
    Store &st = store();
    Store::Recent &r = st.recent[recent_slot(text)];
    // The same place may hold another text now: the bytes decide.
    if (r.at == text && r.len == len && r.script && same_text(r.script->text.data(), text, static_cast<size_t>(len)))
        return r.script->readable ? r.script : nullptr;
    return lookup_stored(st, r, text, len, again);
}

void hold(Script *script) { script->running++; }
void release(Script *script) { script->running--; }
uint64_t drops() { return g_drops; }

namespace {

int run_child(zemloInterp *interp, Script *child);
bool run_expr_command(zemloInterp *interp, Script &child, int &code);

// A bracketed command of a prepared script, run as eval runs a nested script.
int run_command(zemloInterp *interp, Script &s, Step &st) {
    if (!st.child_tried) {
        st.child_tried = true;
        std::unique_ptr<Script> child = make_script(s.text.data() + st.off, static_cast<int32_t>(st.len));
        if (child->readable) {
            account_child(s, *child);
            st.child = std::move(child);
        }
    }
    // A bracketed command is a part of the text around it, never a copy.
    if (!st.child) return evalx::eval_range(interp, s.text.data() + st.off, static_cast<int32_t>(st.len), 0);
    int code;
    if (st.child->single_whole && run_expr_command(interp, *st.child, code)) return code;
    return run_child(interp, st.child.get());
}

// A child that is `expr WORD` written out whole (`[expr {$i % 7}]`, the
// commonest bracketed command) run as run_child would run it: the nesting
// check, one more nesting level, the result emptied, the command counted and
// shown and its handler called on the child's own words, its code the
// child's; without the course of the steps around it. false, having done
// nothing, while tracing, single steps or the call trace are on, or when the
// command is not expr's.
__attribute__((noinline)) bool run_expr_command(zemloInterp *interp, Script &c, int &code) {
    using namespace evalx;
    Step &d = c.steps[c.first_step];
    zemloCmd *cmd = d.memo.plain_fixed ? remembered_fixed(interp, &d.memo) : nullptr;
    if (!cmd || cmd->handler != zemloCommandExpr || d.starts.size() != 2 || interp->trace_on || opt_stacktrace ||
        zemlo_single_step)
        return false;
    if (check_depth(interp, 0)) {
        code = 1;
        return true;
    }
    DepthGuard guard(c.text.data(), static_cast<int32_t>(c.text.size()), 0);
    try {
        zemloSetEmptyResult(interp);
        Words &words = scratch_at(g_eval_depth).words;
        words.clear();
        words.interp = interp;
        char *argv[3] = {&d.word[d.starts[0]], &d.word[d.starts[1]], nullptr};
        int final_code = 0;
        const evalx::Step r =
            run_counted_as(interp, cmd, cmd->handler, cmd->privdata, 2, argv, final_code, nullptr, d.memo.keeps_kind);
        code = r.stop ? r.code : final_code;
    } catch (...) {
        code = eval_fault(interp);
    }
    return true;
}

// The record a local reference's memo answers for, when substituting it
// gives that record's own text, not empty, as it stands (substitute_var's
// common case, without its call); else NULL, and substitute_var decides.
inline zemloVar *remembered_local(zemloInterp *interp, Step &st) {
    if (zemlo_kept_verifying || !interp->callframe) return nullptr;
    zemloVar *v = zemloMemoAnswer(interp->callframe, st.word.c_str(), &st.var);
    if (!v || v->parent || !v->val || !v->val[0]) return nullptr;
    return v->type == ZEMLO_VT_FIELD || v->type == ZEMLO_VT_DICTIONARY ? nullptr : v;
}

// Whether w is the word name exactly.
inline bool is_word(const char *w, const char *name) {
    for (; *name; ++w, ++name)
        if (*w != *name) return false;
    return *w == '\0';
}

// The reference at, the third word of "dict get", when its variable is a
// dictionary and nothing can run before the command does (the words after
// it written out, or plain values of this level's records): its word is
// added deferred, so that a get the table answers makes no text, and does
// not count as a read of a text kept now (one edited at each write because
// gets read it would make each write cost the text's length). false, having
// added nothing, otherwise.
__attribute__((noinline)) bool defer_dict_word(zemloInterp *interp, Step *at, evalx::Words &words) {
    if (!interp->callframe || !is_word(words.ptrs[0], "dict") || !is_word(words.ptrs[1], "get")) return false;
    zemloVar *v = zemloMemoAnswer(interp->callframe, at->word.c_str(), &at->var);
    if (!v || v->parent || v->type != ZEMLO_VT_DICTIONARY || !v->table || !v->val || !v->val[0]) return false;
    for (Step *n = at + 1; n->kind != kDispatch; ++n) {
        if (n->kind == kWords || n->kind == kSharedWord) continue;
        if (n->mode != evalx::kNewWord) return false;
        if (n->kind == kLiteral) continue;
        if (n->kind != kVariable || !n->local_name || !n->plain_name || n->field.slot) return false;
        const zemloVar *w = zemloMemoAnswer(interp->callframe, n->word.c_str(), &n->var);
        if (!w || w->parent || (w->type != ZEMLO_VT_AUTO && w->type != ZEMLO_VT_CONST)) return false;
    }
    words.add_deferred_dict(v);
    return true;
}

// Makes the script's written words (Script::written) for the steps of its
// commands written out whole; their bytes count with the kept script's.
__attribute__((noinline)) void make_written(Script &s) {
    s.written_made = true;
    size_t n = 0;
    for (const Step &d : s.steps)
        if (d.whole) n += d.starts.size() + 1;
    s.written.reserve(n);
    for (Step &d : s.steps) {
        if (!d.whole) continue;
        d.written = static_cast<uint32_t>(s.written.size() + 1);
        for (uint32_t at : d.starts) s.written.push_back(&d.word[at]);
        s.written.push_back(nullptr);
    }
    const size_t bytes = s.written.capacity() * sizeof(char *);
    s.root->bytes += bytes;
    g_bytes += bytes;
}

// Runs a prepared script: put in line into each way a script is run.
// kRestoreText: the text evaluated around is put back at the end; a caller
// whose nesting guard puts it back itself leaves that to the guard.
// An unoptimised build calls it instead: its frames, one per nesting level,
// stay as small as they were.
#ifdef __OPTIMIZE__
#define ZEMLO_RUN_INLINE inline __attribute__((always_inline))
#else
#define ZEMLO_RUN_INLINE inline
#endif
// The code a one-command run answers with.
inline int single_end(const evalx::Step &r, int final_code) { return r.stop ? r.code : final_code; }

inline void add_block(evalx::Words &words, const Step &st) {
    words.add_block(st.word.data(), st.block_len, st.word.size(), st.starts.data(), static_cast<int>(st.starts.size()));
}

// A word of v's own value, a plain one: shared when in a block.
inline void add_own_value(evalx::Words &words, zemloVar *v) {
    if (v->value)
        words.add_shared(v->value, v);
    else
        words.add_value(v->val, zemloTextLength(v), v);
}

// The words of this level, emptied, then the written words of st.
inline evalx::Words &first_words(zemloInterp *interp, const Step &st) {
    evalx::Words &words = evalx::scratch_at(evalx::g_eval_depth).words;
    words.clear();
    words.interp = interp;
    add_block(words, st);
    return words;
}

// A one-command run's end once its words are made: the dispatch step d runs
// cmd, found for it, on them, as run_steps does for the script's last command.
inline int run_words(zemloInterp *interp, Step &d, zemloCmd *cmd, evalx::Words &words) {
    int final_code = 0;
    words.site = &d.site;
    const evalx::Step r = evalx::run_remembered(interp, d.memo, cmd, words, final_code, d.direct.get());
    words.clear();
    return single_end(r, final_code);
}

// run_single_simple, its checks made, for a script some of whose references
// read struct fields where they were found (Step::field): each field's text
// copied, the last one's left the result, as their steps leave them. false,
// having done nothing, when a reference does not hold.
__attribute__((noinline)) bool run_single_fields(zemloInterp *interp, Script &s, zemloCmd *cmd, int &code) {
    Step *const first = s.steps.data() + s.first_step;
    Step &d = s.steps[s.steps.size() - 2];
    zemloVar *vars[Script::kMaxSimple];
    const structfields::FieldSite *fields[Script::kMaxSimple];
    int n = 0;
    for (Step *at = first + 1; at != &d; ++at, ++n) {
        fields[n] = at->field.slot ? structfields::reference_site(interp, at->field) : nullptr;
        zemloVar *v = fields[n] ? nullptr : zemloMemoAnswer(interp->callframe, at->word.c_str(), &at->var);
        vars[n] = v;
        if (fields[n] || (v && !v->parent && v->val && v->val[0] &&
                          (v->type == ZEMLO_VT_AUTO || v->type == ZEMLO_VT_CONST)))
            continue;
        if (--s.simple_tries == 0) s.single_simple = false;
        return false;
    }
    s.simple_tries = Script::kSimpleTries;
    evalx::Words &words = first_words(interp, *first);
    const char *last = nullptr;
    size_t last_len = 0;
    for (int i = 0; i < n; i++) {
        if (vars[i]) {
            add_own_value(words, vars[i]);
            continue;
        }
        last = structfields::site_text(*fields[i], &last_len);
        words.add_value(last, last_len, nullptr);
    }
    if (last) zemloSetResult(interp, last, static_cast<int>(last_len));
    if (d.block_len) add_block(words, d);
    code = run_words(interp, d, cmd, words);
    return true;
}

// run_steps for a script of one command (single_simple) whose command was
// found before, once the result is emptied: what its steps do when every
// reference finds its record remembered, holding a plain value, and nothing
// traces or steps, without the loop's checks between them. false, having
// done nothing, when one does not; run_steps then goes on.
// (In line for run_bracket; out of line for run_steps, which keeps its
// registers.)
ZEMLO_RUN_INLINE bool single_simple_steps(zemloInterp *interp, Script &s, int &code) {
    Step *const first = s.steps.data() + s.first_step;
    Step &d = s.steps[s.steps.size() - 2];
    zemloCallFrame *frame = interp->callframe;
    if (!frame || !d.memo.plain_fixed || zemlo_kept_verifying || interp->trace_on || opt_stacktrace ||
        zemlo_single_step)
        return false;
    zemloCmd *cmd = evalx::remembered_fixed(interp, &d.memo);
    if (!cmd) return false;
    // remembered_local's answer for each reference, of a plain kind.
    zemloVar *vars[Script::kMaxSimple];
    int n = 0;
    for (Step *at = first + 1; at != &d; ++at) {
        zemloVar *v = zemloMemoAnswer(frame, at->word.c_str(), &at->var);
        if (!v || v->parent || !v->val || !v->val[0] || (v->type != ZEMLO_VT_AUTO && v->type != ZEMLO_VT_CONST)) {
            // A struct's field, found before, takes a way of its own.
            if (at->field.slot) return run_single_fields(interp, s, cmd, code);
            // A script whose references keep failing here stops asking.
            if (--s.simple_tries == 0) s.single_simple = false;
            return false;
        }
        vars[n++] = v;
    }
    s.simple_tries = Script::kSimpleTries;
    evalx::Words &words = first_words(interp, *first);
    for (int i = 0; i < n; i++) add_own_value(words, vars[i]);
    if (d.block_len) add_block(words, d);
    code = run_words(interp, d, cmd, words);
    return true;
}
__attribute__((noinline)) bool run_single_simple(zemloInterp *interp, Script &s, int &code) {
    return single_simple_steps(interp, s, code);
}

// What answer_result_step gives when the command was not answered, and when
// it was and the script goes on; else the code the script ends with.
const int kNotAnswered = INT_MIN, kAnsweredGoOn = INT_MIN + 1;
// What run_result_command gives when the result became a word of the command.
const int kWordAdded = INT_MIN + 2;

// The command of the bracketed command st, the last word of the words
// before it, answered in place with st's result r (Step::result_answer),
// and what its dispatch does after it, as run_steps does it. One whose
// answers keep failing stops asking. Out of line: the step loop keeps its
// registers.
inline int answer_result_step(zemloInterp *interp, Step &st, evalx::Words &words, const char *r, int final_code) {
    Step &d = (&st)[1];
    bool done;
    if (st.result_answer == kSetsResult) {
        const Step &w = (&st)[-1];
        done = words.count == 2 &&
               inplace::answer_set_result(interp, &d.memo, &w.word[w.starts[1]], &d.direct->target, r);
    } else {
        done = words.count == 1 && inplace::answer_return_result(interp, &d.memo, r);
    }
    if (!done) {
        if (--st.answer_tries == 0) {
            st.result_answer = kNoResultAnswer;
            st.kind = kCommand;
        }
        return kNotAnswered;
    }
    st.answer_tries = Step::kAnswerTries;
    words.clear();
    // As dispatch ends a script on return's code.
    if (st.result_answer == kReturnsResult) return zemlo_handler_depth == 0 ? 0 : 2;
    return d.last ? final_code : kAnsweredGoOn;
}

// run_steps' kResultCommand step: a kCommand one, a word whole, whose result
// its command may take in place. Out of line, so that the step loop keeps
// its registers: kWordAdded, kAnsweredGoOn, or the code the script ends with.
__attribute__((noinline)) int run_result_command(zemloInterp *interp, Script &s, Step &st, evalx::Words &words,
                                                 short substOnly, int final_code) {
    const int code = run_command(interp, s, st);
    if (code != 0 && code != 2 && code != 3) return code;
    interp->last_code = code;
    const char *r = zemloResultText(interp);
    if (!substOnly) {
        const int answered = answer_result_step(interp, st, words, r, final_code);
        if (answered != kNotAnswered) return answered;
    }
    evalx::add_result_word(interp, words);
    return kWordAdded;
}

// kSetText: the caller's nesting guard has made the script's own text the
// one evaluated already. kHold: the script is held for the run; a caller
// that holds it for longer (a held script's) leaves that out.
// kTrySimple: a caller that found run_single_simple not to run it (and
// emptied the result) leaves that out.
template <bool kRestoreText = true, bool kSetText = true, bool kHold = true, bool kTrySimple = true>
ZEMLO_RUN_INLINE int run_steps(zemloInterp *interp, Script *script, short substOnly) {
    struct Hold {
        Script *s;
        explicit Hold(Script *s) : s(s) {
            if (kHold) s->running++;
        }
        ~Hold() {
            if (kHold) s->running--;
        }
    } hold(script);
    Script &s = *script;
    // Bracketed commands run from this copy of the text: they are parts of
    // the text being evaluated, as they are when it is read token by token.
    struct Within {
        const char *text = kRestoreText ? evalx::g_eval_text : nullptr;
        int32_t len = kRestoreText ? evalx::g_eval_len : 0;
        ~Within() {
            if (!kRestoreText) return;
            evalx::g_eval_text = text;
            evalx::g_eval_len = len;
        }
    } within;
    if (kSetText) {
        evalx::g_eval_text = s.text.data();
        evalx::g_eval_len = static_cast<int32_t>(s.text.size());
    }
    if (kTrySimple) {
        zemloSetEmptyResult(interp);
        if (s.single_simple && !substOnly) {
            int code;
            if (run_single_simple(interp, s, code)) return code;
        }
    }
    evalx::Scratch &scratch = evalx::scratch_at(evalx::g_eval_depth);
    evalx::Words &words = scratch.words;
    words.clear();
    words.interp = interp;
    int final_code = 0;
    const char *text = s.text.data();
    Step *const end = s.steps.data() + s.steps.size();
    for (Step *at = s.steps.data() + (substOnly ? 0 : s.first_step); at != end; ++at) {
        Step &st = *at;
        switch (st.kind) {
        case kWords:
            words.add_block(st.word.data(), st.block_len, st.word.size(), st.starts.data(),
                            static_cast<int>(st.starts.size()));
            break;
        case kSharedWord:
            words.add_shared(st.value.block, nullptr);
            break;
        case kLiteral:
            evalx::join_text(interp, words, st.mode, text + st.off, st.len);
            break;
        case kVariable: {
            const char *direct = nullptr;
            size_t len = 0;
            // A field is read where it was found last time, the result set
            // as substitution sets it; its text is copied below.
            if (st.field.slot && !zemlo_kept_verifying)
                direct = structfields::reference_word(interp, st.field, &len);
            zemloVar *source = !direct && st.local_name ? remembered_local(interp, st) : nullptr;
            if (source) {
                // A plain value of this level's own record is shared, however
                // short: that costs less than measuring and copying it.
                if (st.mode == evalx::kNewWord && source->value) {
                    words.add_shared(source->value, source);
                    break;
                }
                direct = source->val;
                len = zemloTextLength(source);
            } else if (!direct) {
                if (st.mode == evalx::kNewWord && st.local_name && words.count == 2 && defer_dict_word(interp, at, words))
                    break;
                // A plain name's reading only reads the parser state: it is
                // read where it is kept; any other gets a copy to move on.
                zemloParser &kept = s.snapshots[static_cast<size_t>(st.snapshot)];
                zemloParser copy;
                if (!st.plain_name) copy = kept;
                zemloParser &p = st.plain_name ? kept : copy;
                zemloValue *shared = nullptr;
                if (evalx::substitute_var(interp, p, st.word, scratch.varbuf, &direct, &len, &source, &st.var,
                                          &shared, &st.array) != 0)
                    return 1;
                if (shared && st.mode == evalx::kNewWord) {
                    words.add_shared(shared, nullptr);
                    break;
                }
                if (!direct) {
                    direct = scratch.varbuf.data();
                    len = scratch.varbuf.size();
                } else if (!source && st.local_name) {
                    // A field's text, given from where it stands.
                    structfields::learn_reference(interp, st.word.data(), st.word.size(), &st.var, &st.field);
                }
            }
            if (st.mode == evalx::kNewWord)
                words.add_reference(direct, len, source);
            else
                evalx::join_text(interp, words, st.mode, direct, len, source);
            break;
        }
        case kDigitCommand:
        case kEmptyCommand:
        case kCommand: {
            if (st.kind == kDigitCommand) {
                zemloSetResult(interp, st.word.c_str(), 0);
            } else {
                int code = st.kind == kCommand ? run_command(interp, s, st) : 0;
                if (code != 0 && code != 2 && code != 3) return code;
                interp->last_code = code;
            }
            if (st.mode == evalx::kNewWord) {
                evalx::add_result_word(interp, words);
            } else {
                const char *r = zemloResultText(interp);
                evalx::join_text(interp, words, st.mode, r, strlen(r));
            }
            break;
        }
        case kResultCommand: {
            const int rc = run_result_command(interp, s, st, words, substOnly, final_code);
            if (rc == kAnsweredGoOn) {
                ++at;  // the dispatch answered
                break;
            }
            if (rc != kWordAdded) return rc;
            break;
        }
        case kDispatch: {
            if (words.deferred >= 0 && (substOnly || !evalx::deferred_word_taken(interp, words, &st.memo)))
                words.make_deferred(interp);
            if (st.block_len) {
                // A command written out whole may run on the words its step
                // keeps. (The entry was found for the handler last
                // dispatched here; the call checks that it still is the one.)
                // A handler found to have no entry stops the asking.
                if (st.whole && !st.direct->entry && st.direct->handler) st.whole = false;
                if (st.whole && st.direct->entry && st.memo.plain_fixed && words.count == 0 && !substOnly) {
                    evalx::Step r;
                    if (!s.written_made) make_written(s);
                    char **argv = s.written.data() + (st.written - 1);
                    if (evalx::dispatch_written(interp, static_cast<int>(st.starts.size()), argv, final_code,
                                                &st.memo, st.direct.get(), r)) {
                        if (r.stop) return r.code;
                        if (!st.last) break;
                        return final_code;
                    }
                }
                words.add_block(st.word.data(), st.block_len, st.word.size(), st.starts.data(),
                                static_cast<int>(st.starts.size()));
            }
            if (substOnly) return evalx::subst_only_result(interp, words);
            words.site = &st.site;
            evalx::Step r = evalx::dispatch_plain_inline(interp, words, final_code, &st.memo, st.direct.get());
            words.clear();
            if (r.stop) return r.code;
            // The end right after: as kEnd does it.
            if (st.last) return final_code;
            break;
        }
        case kParseError:
            evalx::report_parse_error(interp, s.snapshots[static_cast<size_t>(st.snapshot)]);
            return 1;
        case kEnd:
            return final_code;
        }
    }
    return final_code;
}

// eval_prepared of a bracketed command's script, which adds no copy: it is
// part of the script running it, which is held while it runs, so it is not
// held itself.
int run_child(zemloInterp *interp, Script *child) {
    using namespace evalx;
    if (check_depth(interp, 0)) return 1;
    DepthGuard guard(child->text.data(), static_cast<int32_t>(child->text.size()), 0);
    try {
        return run_steps<false, false, false>(interp, child, 0);
    } catch (...) {
        return eval_fault(interp);
    }
}

// Remembers script as word i's at site.
void remember(Site &site, int i, Script *script) {
    if (i < 0 || i >= SiteScripts::kWords) return;
    if (!site.scripts) site.scripts.reset(new SiteScripts());
    Script *&held = site.scripts->held[i];
    if (held == script) return;
    hold(script);
    if (held) release(held);
    held = script;
}

// The site of the command now running, when argv are its words as eval
// gave them.
inline Site *running_site(zemloInterp *interp, char **argv, int i) {
    const evalx::Words *w = evalx::running_words(interp);
    if (!w || !w->site || i <= 0 || i >= w->count || w->ptrs.data() != argv) return nullptr;
    return w->site;
}

// The script remembered at site for word i, when argv[i] holds its text.
inline Script *site_script(const Site &site, char **argv, int i) {
    if (!site.scripts || i >= SiteScripts::kWords) return nullptr;
    Script *s = site.scripts->held[i];
    if (!s) return nullptr;
    // Only bytes of the word's buffer or block are read: the word may be
    // shorter. The words running_site found the site in.
    const evalx::Words &w = evalx::g_scratch[evalx::g_eval_depth]->words;
    const size_t len = s->text.size();
    if (len > w.word_end(i)) return nullptr;
    const char *text = argv[i];
    return text[len] == '\0' && same_text(s->text.data(), text, len) ? s : nullptr;
}

// eval_range of text, once found to be script's text.
ZEMLO_RUN_INLINE int run_found(zemloInterp *interp, Script *script, const char *text) {
    using namespace evalx;
    const int32_t len = static_cast<int32_t>(script->text.size());
    const size_t copied = copy_cost(text, len);
    if (check_depth(interp, copied)) return 1;
    DepthGuard guard(script->text.data(), len, copied);
    try {
        return run_steps<false, false>(interp, script, 0);
    } catch (...) {
        return eval_fault(interp);
    }
}

int32_t text_length(const char *text) {
    const size_t n = strlen(text);
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// eval_range, telling found the prepared script it runs.
template <class F>
int eval_range_found(zemloInterp *interp, const char *text, int32_t len, F found) {
    using namespace evalx;
    const size_t copied = copy_cost(text, len);
    if (check_depth(interp, copied)) return 1;
    DepthGuard guard(text, len, copied);
    try {
        Script *ps = lookup(text, len);
        if (!ps) return eval_body(interp, text, len, 0);
        found(ps);
        return run_steps<false>(interp, ps, 0);
    } catch (...) {
        return eval_fault(interp);
    }
}

// eval_word past its answers in place: site and found as eval_word found them.
__attribute__((noinline)) int eval_word_steps(zemloInterp *interp, char **argv, int i, Site *site,
                                              Script *found) {
    const char *text = argv[i];
    if (found) return run_found(interp, found, text);
    if (!text || !*text) return 0;
    const int32_t len = text_length(text);
    if (!site) return evalx::eval_range(interp, text, len, 0);
    return eval_range_found(interp, text, len, [&](Script *s) { remember(*site, i, s); });
}

// zemloEvalWord's work. An answer in place nests nothing: only check_depth's
// own common case, which reports nothing, lets it go first.
inline __attribute__((always_inline)) int eval_word(zemloInterp *interp, char **argv, int i) {
    Site *site = running_site(interp, argv, i);
    Script *found = site ? site_script(*site, argv, i) : nullptr;
    if (found && found->answer.kind != inplace::kNone && evalx::g_eval_depth < evalx::kCopyBudgetFromDepth &&
        evalx::stack_has_reserve() && inplace::answer(interp, found->answer))
        return 0;
    return eval_word_steps(interp, argv, i, site, found);
}

// run_steps for a script of one command written out whole (single_whole)
// whose handler's direct entry was found before: what its dispatch step does
// on the words the step keeps, without the loop over steps and the words of
// this level, which that path leaves unused. false, having done nothing, when
// the command may not run so now; run_steps then decides. A command whose
// handler was found to have no direct entry (st.whole cleared) runs on the
// words of this level, as that path gives them, so that its handler finds
// their site (`if` running its branches).
ZEMLO_RUN_INLINE bool run_single_whole(zemloInterp *interp, Script &s, int &code) {
    Step &st = s.steps[s.first_step];
    const evalx::DirectSite *direct = st.direct.get();
    const bool written = st.whole && direct->entry && s.written_made;
    if (!(written || !st.whole) || !st.memo.plain_fixed) return false;
    if (interp->trace_on || opt_stacktrace || zemlo_single_step || (written && zemlo_handler_checks)) return false;
    zemloCmd *cmd = evalx::remembered_fixed(interp, &st.memo);
    if (!cmd || (written && direct->handler != cmd->handler)) return false;
    zemloSetEmptyResult(interp);
    if (!written) {
        code = run_words(interp, st, cmd, first_words(interp, st));
        return true;
    }
    int final_code = 0;
    char **argv = s.written.data() + (st.written - 1);
    const evalx::Step r = evalx::run_counted_as(interp, cmd, direct->entry, &st.direct->target,
                                                static_cast<int>(st.starts.size()), argv, final_code, nullptr,
                                                st.memo.keeps_kind);
    code = single_end(r, final_code);
    return true;
}

// run_held past its answers in place: eval_range's checks, in the same
// order, made once (evalx::checked_before), and the script looked up only
// until found.
__attribute__((noinline)) int run_held_steps(zemloInterp *interp, zemloHeldScript &h) {
    using namespace evalx;
    if (!checked_before(h)) {
        h.copied = copy_cost(h.text, h.len);
        if (check_depth(interp, h.copied)) return 1;
        h.checked_depth = g_eval_depth;
        h.checked_copied = g_copied_bytes;
    }
    // The script's own text is the one evaluated while its steps run.
    DepthGuard guard(h.script ? h.script->text.data() : h.text, h.len, h.copied);
    try {
        if (!h.script && h.again) {
            h.script = lookup(h.text, h.len, &h.again);
            if (h.script) {
                hold(h.script);
                if (h.site) remember(*h.site, h.site_word, h.script);
                g_eval_text = h.script->text.data();
            }
        }
        if (h.script) {
            int code;
            if (h.script->single_whole && run_single_whole(interp, *h.script, code)) return code;
            return run_steps<false, false, false>(interp, h.script, 0);
        }
        return eval_body(interp, h.text, h.len, 0);
    } catch (...) {
        return eval_fault(interp);
    }
}

// zemloEvalHeld's work. A script of one command that may be answered in
// place is, once its nesting was checked: it runs nothing, so it nests
// nothing either.
inline __attribute__((always_inline)) int run_held(zemloInterp *interp, zemloHeldScript &h) {
    if (h.len == 0) return 0;
    Script *s = h.script;
    if (s && s->answer.kind != inplace::kNone && evalx::checked_before(h) && inplace::answer(interp, s->answer))
        return 0;
    return run_held_steps(interp, h);
}

// run_bracket's way the first runs, at another depth or copies, and for an
// answer in place: a held script's.
__attribute__((noinline)) int run_bracket_held(zemloInterp *interp, zemloHeldScript &h) {
    return run_held(interp, h);
}

// run_bracket past a simple command, within its nesting: as run_held_steps
// runs a script found. tried: the result emptied and run_single_simple
// found not to run it.
__attribute__((noinline)) int run_bracket_steps(zemloInterp *interp, Script &s, bool tried) {
    try {
        if (tried) return run_steps<false, false, false, false>(interp, &s, 0);
        int code;
        if (s.single_whole && run_single_whole(interp, s, code)) return code;
        return run_steps<false, false, false>(interp, &s, 0);
    } catch (...) {
        return evalx::eval_fault(interp);
    }
}

}  // namespace

int run_bracket(zemloInterp *interp, zemloHeldScript &h) {
    using namespace evalx;
    Script *s = h.script;
    // Found, not answered in place, and its nesting checked at this very
    // depth and copies: what else run_held_steps would look at again is
    // settled, and its steps run with the nesting that makes.
    if (!s || s->answer.kind != inplace::kNone || !checked_before(h)) return run_bracket_held(interp, h);
    DepthGuard guard(s->text.data(), h.len, h.copied);
    if (!s->single_simple) return run_bracket_steps(interp, *s, false);
    try {
        int code;
        zemloSetEmptyResult(interp);
        if (single_simple_steps(interp, *s, code)) return code;
    } catch (...) {
        return eval_fault(interp);
    }
    return run_bracket_steps(interp, *s, true);
}

}  // namespace prepared

// Here rather than with the token loop: a script, a proc body and a bracketed
// command run their prepared steps without a further call.
int evalx::eval_range(zemloInterp *interp, const char *script, int32_t len, short substOnly) {
    const size_t copied = copy_cost(script, len);
    if (check_depth(interp, copied)) return 1;
    DepthGuard guard(script, len, copied);
    try {
        prepared::Script *ps = prepared::lookup(script, len);
        if (ps) return prepared::run_steps<false>(interp, ps, substOnly);
        return eval_body(interp, script, len, substOnly);
    } catch (...) {
        return eval_fault(interp);
    }
}

int evalx::eval_prepared(zemloInterp *interp, prepared::Script *script, const char *, int32_t, size_t copied,
                         short substOnly) {
    if (check_depth(interp, copied)) return 1;
    DepthGuard guard(script->text.data(), static_cast<int32_t>(script->text.size()), copied);
    try {
        return prepared::run_steps<false, false>(interp, script, substOnly);
    } catch (...) {
        return eval_fault(interp);
    }
}

namespace prepared {

size_t bytes_held() { return g_bytes; }
size_t byte_budget() { return kBudget; }

}  // namespace prepared

int zemloEvalHeld(zemloInterp *interp, zemloHeldScript &script) { return prepared::run_held(interp, script); }

int zemloEvalWord(zemloInterp *interp, char **argv, int i) { return prepared::eval_word(interp, argv, i); }

void zemloHeldWord(zemloHeldScript &held, zemloInterp *interp, char **argv, int i) {
    using namespace prepared;
    Site *site = running_site(interp, argv, i);
    if (!site) return;
    Script *found = site_script(*site, argv, i);
    if (!found) {
        held.site = site;
        held.site_word = i;
        return;
    }
    if (held.script) release(held.script);
    hold(found);
    held.script = found;
    held.again = false;
}
