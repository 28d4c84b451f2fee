// Eval: reads tokens, substitutes references and bracketed commands, builds
// the words of each command and dispatches them.
#include "engine/eval.h"

#include <assert.h>
#include <ctype.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/arrays.h"
#include "commands/dicts.h"
#include "commands/escapes.h"
#include "commands/structs.h"
#include "engine/errors.h"
#include "engine/lists.h"
#include "engine/setvar.h"
#include "engine/shown_words.h"
#include "engine/subst.h"
#include "engine/textutil.h"
#include "engine/variables.h"
#include "incw/console.h"
#include "incw/numsyntax.h"
#include "incw/stack.h"
#include "incw/strarray.h"
#include "platform/stack_guard.h"
#include "syscommands/options.h"
#include "syscommands/tracing.h"

// Handlers now running through call_handler. At 0, dispatch turns a code 2 into 0, as there is no
// handler around the script to receive it.
int32_t zemlo_handler_depth = 0;
// From 1 up, the missing-variable reports add a hint about {*}, and the one-line form names this
// number as the line.
int32_t zemlo_expand_line = 0;

// Room kept free on the C stack below the deepest eval; a nesting that would
// pass it ends with an error.
static const size_t kStackReserve = 256 * 1024;
// Deepest nesting of scripts: far above what the proc limit needs (a few
// evaluations per proc level), low enough that pathological nesting ends soon.
static const int32_t kMaxEvalDepth = 10000;
// A script that is not a part of the text evaluated around it is a copy made
// for it (a body, a joined eval argument, a subscript), so deep nesting of
// such copies holds memory that grows with the square of the text. Past this
// many levels, copies adding up to more than this many bytes end the nesting
// as too deep.
static const size_t kMaxNestedCopyBytes = 128u << 20;
// At smaller depths copies are counted but not limited, so a large script nested a few levels deep
// still runs.
static const int32_t kCopyBudgetFromDepth = 64;

// Places that report a missing variable, told apart in the messages.
enum { kPlaceIndirectArray = 1, kPlaceIndirect = 2, kPlaceArray = 3, kPlacePlain = 4 };

// Falls back to 0 without a call frame, so that a report can still print a level.
static int cur_level(zemloInterp *interp) {
    return interp->callframe ? interp->callframe->level : 0;
}

namespace {

// The words of the command being assembled. Strings keep their capacity
// from one command to the next, so a command allocates only when a word
// outgrows what an earlier one needed.
struct Words {
    // Only the first count strings belong to the current command; those after them are leftovers
    // kept for their capacity.
    std::vector<std::string> text;
    // Pointers into text, valid until a word is added or changed.
    std::vector<char *> ptrs;
    int count = 0;

    void clear() { count = 0; }
    std::string &start_word() {
        if (count == static_cast<int>(text.size())) text.emplace_back();
        std::string &w = text[count++];
        w.clear();
        return w;
    }
    // Starts a word when there is none yet, so a piece to be joined has a string to go to.
    std::string &last() { return count ? text[count - 1] : start_word(); }
    // Call it again after any change to the words: growing the vector moves the strings, and short
    // texts live inside the string objects themselves. The pointers are writable, and a null
    // pointer follows the last word.
    char **argv() {
        ptrs.resize(static_cast<size_t>(count) + 1);
        for (int i = 0; i < count; i++) ptrs[i] = &text[i][0];
        ptrs[count] = nullptr;
        return ptrs.data();
    }
};

// fmt has to take two integers and two texts in this order; a caller with one text passes an empty
// second one. The line end is printed after the colour is reset, so the colour does not run on
// into the next line.
void trace_print(const char *fmt, int attr, int32_t counter, int level, const char *a,
                 const char *b) {
    // Flushed around each change of colour, so that buffered text comes out in the colour it was
    // printed under.
    fflush(stdout);
    set_text_attr(attr);
    printf(fmt, counter, level, a, b);
    fflush(stdout);
    reset_text_attr();
    clear_to_eol(0);
    printf("\r\n");
    fflush(stdout);
}

// Compares the name as the command wrote it, so a trace on foo does not catch ::foo, while *
// catches every command.
bool is_traced(zemloInterp *interp, const char *name) {
    if (!interp->trace_on) return false;
    for (int i = 0; i < interp->trace_count; i++) {
        const char *t = interp->trace_names[i];
        if (t && (strcmp(t, "*") == 0 || strcmp(t, name) == 0)) return true;
    }
    return false;
}

// Builds one line such as set {x} {5}, with each word cut to 80 bytes. The words after the name
// pass through zemloShownWord, so the call trace holds what a printed trace would show and not the
// raw arguments.
void push_summary(int argc, char **argv) {
    std::string line(argv[0], strnlen(argv[0], 80));
    line += ' ';
    for (int i = 1; i < argc; i++) {
        const char *w = zemloShownWord(argc, argv, i);
        if (i > 1) line += ' ';
        line += '{';
        line.append(w, strnlen(w, 80));
        if (strlen(w) > 79) line += "...";
        line += '}';
    }
    zemloCallTrace().pushstr(line.c_str());
}

// popstr hands its text over, so it is freed here.
void pop_summary() {
    char *s = zemloCallTrace().popstr();
    free(s);
}

// End of the text the parser covers; a bracketed command is parsed in place,
// so its text is not NUL-terminated and nothing past this belongs to it.
const char *text_end(const zemloParser &p) { return p.p + p.len; }

// Up to max characters from s, never past the parser's text.
int shown_length(const zemloParser &p, const char *s, int max) {
    // With 12 characters left and a max of 30 the answer is 12; a start past the end gives 0, as a
    // negative precision would make printf ignore the limit.
    ptrdiff_t left = text_end(p) - s;
    return left < max ? static_cast<int>(left < 0 ? 0 : left) : max;
}

// The context shown after a missing-variable message: up to 30 characters
// before the reference, then the reference highlighted.
void print_context(const zemloParser &p, const char *ref, bool collapse) {
    const char *from = ref - 30 < p.text ? p.text : ref - 30;
    std::string before;
    for (const char *c = from; c < ref; c++) {
        // With collapse a run of whitespace becomes one blank. Without it only CR and LF turn into
        // blanks, one for one, which keeps the context on one line.
        bool ws = *c == ' ' || *c == '\t' || *c == '\r' || *c == '\n';
        if (collapse && ws) {
            if (before.empty() || before.back() != ' ') before += ' ';
        } else if (!collapse && (*c == '\r' || *c == '\n')) {
            before += ' ';
        } else {
            before += *c;
        }
    }
    // The highlight ends at a blank, tab, quote or NUL, or after 31 characters. The limit is
    // tested before the character is read, because the text may end without a NUL.
    size_t n = 0;
    const size_t most = static_cast<size_t>(shown_length(p, ref, 31));
    while (n < most && ref[n] && ref[n] != ' ' && ref[n] != '\t' && ref[n] != '"') n++;
    printf("%s", before.c_str());
    fflush(stdout);
    set_text_attr(224);
    printf("%.*s", static_cast<int>(n), ref);
    fflush(stdout);
    reset_text_attr();
    // Closes the quote that the report opened after "near term:".
    printf("'\r\n");
    fflush(stdout);
}

// There are two forms. An array or indirect reference with zemlo_expand_line set gets one complete
// message with the context inside it. Otherwise the message ends in an open quote, and
// print_context finishes it on the console.
void report_not_found(zemloInterp *interp, const zemloParser &p, int place, const char *name,
                      bool plain) {
    // The token starts behind its dollar sign, so one character back brings the sign into view.
    // The check after it keeps ref from falling before the text.
    const char *ref = p.start ? p.start - 1 : p.text;
    if (ref < p.text) ref = p.text;
    if (!plain && zemlo_expand_line >= 1) {
        const char *from = ref - 30 < p.text ? p.text : ref - 30;
        zemloReportError(interp,
                         "(%i) eval: No variable '%s' at level %i in %s  near term:'%-.*s'...\r\n"
                         "\tPossible problem {*} was found after line %i\r\n",
                         place, name, cur_level(interp), zemloProcName(interp),
                         shown_length(p, from, 30), from, zemlo_expand_line);
        return;
    }
    zemloReportError(interp, "(%i) eval: No variable '%s' at level %i in %s near term:\r\n'", place,
                     name, cur_level(interp), zemloProcName(interp));
    // The context is printed straight to the console, so it must stay away when the report itself
    // was not shown.
    if (zemloLastReportShown()) {
        print_context(p, ref, plain);
        if (plain && zemlo_expand_line >= 1) {
            printf("Check for problematic {*} operator");
            fflush(stdout);
        }
    }
}

// Substitutes a PT_VAR token; 0 with the word text in out, else 1 (reported).
int substitute_var(zemloInterp *interp, zemloParser &p, const std::string &t, std::string &out) {
    // Text that still begins with a dollar sign or brace is an indirect reference, with or without
    // a subscript. What remains is an array element or a plain variable, and the place number in a
    // message tells which of the four cases failed.
    if (!t.empty() && (t[0] == '$' || t[0] == '{')) {
        if (p.has_subscript) {
            size_t n = 0;
            while (n < t.size() && t[n] == '$') n++;
            char *elem = nullptr;
            if (evalResolveArray(interp, &p, t.c_str() + n, &elem) != 0) {
                zemloReportError(interp, "(%i) eval: No variable reference to '%s' at level %i\r\n",
                                 kPlaceIndirectArray, t.c_str(), cur_level(interp));
                zemloSetResult(interp, "", 0);
                return 1;
            }
            // The element's text is itself the name to look up, which uses up one dollar sign.
            // With t as $a none is put back, and with $$a one is, leaving a further step for
            // zemloResolveVarRef. The test on n keeps a brace form, where n is 0, from wrapping
            // below zero.
            std::string ref(n > 0 ? n - 1 : 0, '$');
            ref += elem;
            free(elem);
            const char *v = zemloResolveVarRef(interp, ref.c_str());
            if (!v) {
                report_not_found(interp, p, kPlaceIndirectArray, t.c_str(), false);
                zemloSetResult(interp, "", 0);
                return 1;
            }
            out = v;
            return 0;
        }
        char *v = zemloDerefIndirect(interp, t.c_str());
        if (!v) {
            zemloReportError(interp, "(%i) eval: No variable reference to '%s' at level %i in %s\r\n",
                             kPlaceIndirect, t.c_str(), cur_level(interp), zemloProcName(interp));
            zemloSetResult(interp, "", 0);
            return 1;
        }
        out = v;
        // This text is a heap copy to free, unlike the one from zemloResolveVarRef above, which is
        // only borrowed.
        free(v);
        return 0;
    }
    if (p.has_subscript) {
        char *elem = nullptr;
        // evalResolveArray has already reported the cause; the message here adds which reference
        // it stood in.
        if (evalResolveArray(interp, &p, t.c_str(), &elem) != 0) {
            zemloReportError(interp, "(%i) eval: No variable reference to '%s' at level %i in %s\r\n",
                             kPlaceArray, t.c_str(), cur_level(interp), zemloProcName(interp));
            zemloSetResult(interp, "", 0);
            return 1;
        }
        out = elem ? elem : "";
        free(elem);
        return 0;
    }
    zemloVar *v = zemloGetVar(interp, t.c_str(), -1);
    if (!v) {
        report_not_found(interp, p, kPlacePlain, t.c_str(), true);
        zemloSetResult(interp, "", 0);
        return 1;
    }
    // Tested before the type, so a null or empty val reads as the empty text whatever kind the
    // variable is.
    if (!v->val || !*v->val) {
        out.clear();
    } else if (v->type == ZEMLO_VT_FIELD) {
        // Handlers take writable words, so the command name and the variable name get copies of
        // their own. The answer comes back through the interpreter's result.
        char w0[] = "item";
        std::string name = t;
        char *words[3] = {w0, &name[0], nullptr};
        if (zemloCommandStructItem(interp, 2, words, nullptr) != 0) return 1;
        out = zemloResultText(interp);
    } else if (v->type == ZEMLO_VT_DICTIONARY) {
        // NULL stands for an empty dictionary here, and free accepts it.
        char *list = zemloDictToList(interp, v);
        out = list ? list : "";
        free(list);
    } else {
        out = v->val;
    }
    return 0;
}

// Calls a handler with the handler depth raised for exactly its run.
int call_handler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    // A local object, so the count also drops when the handler throws.
    struct Depth {
        Depth() { zemlo_handler_depth++; }
        ~Depth() { zemlo_handler_depth--; }
    } depth;
    return handler(interp, argc, argv, privdata);
}

// The first character rules out most command names cheaply; is_decimal then decides about words
// such as -5 or .5.
bool starts_number_word(const char *w) {
    unsigned char c = static_cast<unsigned char>(w[0]);
    return (isdigit(c) || c == '.' || c == '+' || c == '-') && is_decimal(w);
}

// Runs the words of one command. Returns -1 to go on, or the code eval ends with.
int dispatch(zemloInterp *interp, Words &words, int &final_code) {
    // An empty command, as from a blank line, is skipped and the result stays as it was.
    if (words.count == 0) return -1;
    char **argv = words.argv();
    int argc = words.count;
    // A "::" command runs in the root frame; the frame comes back however
    // the command ends.
    struct Restore {
        zemloInterp *interp;
        zemloCallFrame *saved = nullptr;
        // Called by hand where the frame has to be back before more work is done; the destructor
        // covers other returns and exceptions. Clearing saved makes a second call do nothing.
        void operator()() {
            if (saved) interp->callframe = saved;
            saved = nullptr;
        }
        ~Restore() { (*this)(); }
    } restore{interp};
    if (argv[0][0] == ':' && argv[0][1] == ':') {
        restore.saved = interp->callframe;
        interp->callframe = zemloGetCallFrame(interp, 0);
    }
    // A number in the place of the command becomes the result and any words after it are dropped.
    // This comes before the lookup, so a command whose name is a number cannot be reached.
    if (starts_number_word(argv[0])) {
        zemloSetResult(interp, argv[0], 0);
        restore();
        return -1;
    }
    zemloCmd *cmd = zemloGetCommand(interp, argv[0]);
    if (!cmd) {
        // While autoexec is on and exec exists, it takes unknown names and the "unknown" command
        // is not asked. Its handler gets the words as written, without "exec" in front, and runs
        // without raising zemlo_handler_depth.
        zemloCmd *exec = opt_autoexec ? zemloGetCommand(interp, "exec") : nullptr;
        if (exec) {
            // Added as unsigned, because overflow of a signed integer is undefined; the counter
            // wraps instead.
            interp->cmd_counter = static_cast<int32_t>(static_cast<uint32_t>(interp->cmd_counter) + 1u);
            int code = exec->handler(interp, argc, argv, exec->privdata);
            restore();
            return code == 0 ? -1 : code;
        }
        zemloCmd *unknown = zemloGetCommand(interp, "unknown");
        if (unknown) {
            // Room for the words, the name "unknown" in front and the null pointer at the end,
            // which the vector has already set.
            std::vector<char *> with(static_cast<size_t>(argc) + 2);
            char w0[] = "unknown";
            with[0] = w0;
            for (int i = 0; i < argc; i++) with[static_cast<size_t>(i) + 1] = argv[i];
            interp->cmd_counter = static_cast<int32_t>(static_cast<uint32_t>(interp->cmd_counter) + 1u);
            interp->callframe->argc = argc + 1;
            interp->callframe->argv = with.data();
            int code = call_handler(interp, unknown->handler, argc + 1, with.data(), unknown->privdata);
            restore();
            return code == 0 ? -1 : code;
        }
        zemloReportError(interp,
                         "eval: Command, proc or sub '%.50s' was not found at level %i in %s (autoexec is OFF)\r\n",
                         argv[0], cur_level(interp), zemloProcName(interp));
        restore();
        return 1;
    }
    // Both are taken before the run: the handler may change the trace list, and nested commands
    // raise the counter, yet the Retn line must carry the same number as its Exec line.
    bool traced = is_traced(interp, argv[0]);
    int32_t counter_before = interp->cmd_counter;
    if (traced) {
        // A second array for display only; the handler still gets the real words.
        std::vector<char *> shown(argv, argv + argc);
        for (int i = 1; i < argc; i++) shown[static_cast<size_t>(i)] = zemloShownWord(argc, argv, i);
        zemloMergeArgs(&interp->trace_line, argc, shown.data());
        const char *line = interp->trace_line ? interp->trace_line : "{}";
        if (!zemlo_trace_to_log) {
            trace_print("Exec %d (%d)> '%s'%s", 11, counter_before, interp->level, line, "");
        } else if (zemlo_trace_log_writer && *line && zemlo_trace_log_name[0]) {
            char *item = interp->trace_line;
            zemlo_trace_log_writer(zemlo_trace_log_name, &item, 1);
        }
        free(interp->trace_line);
        // Must be null again, because zemloMergeArgs refuses a slot that already holds a text.
        interp->trace_line = nullptr;
    }
    interp->cmd_counter = static_cast<int32_t>(static_cast<uint32_t>(interp->cmd_counter) + 1u);
    interp->callframe->argc = argc;
    interp->callframe->argv = argv;
    // The summary line leaves the call trace however the command ends.
    struct TraceEntry {
        bool pushed = false;
        void pop() {
            if (pushed) pop_summary();
            pushed = false;
        }
        ~TraceEntry() { pop(); }
    } entry;
    if (opt_stacktrace) {
        push_summary(argc, argv);
        entry.pushed = true;
    }
    // A nonzero answer at the prompt ends the evaluation with code 6 before the handler has run.
    if (zemlo_single_step && zemloSingleStepPrompt(interp, argv[0]) != 0) return 6;
    // In set d [...] the bracketed command has run by now, and the kind tag it left must still be
    // there for set. Before other commands a stale tag is cleared.
    if (strcmp(argv[0], "set") != 0) interp->last_result_type = 0;
    // The handler may change the command table, which moves its entries.
    const bool is_proc = cmd->is_proc != 0;
    int code = call_handler(interp, cmd->handler, argc, argv, cmd->privdata);
    restore();
    entry.pop();
    if (traced && !zemlo_trace_to_log) {
        const char *r = interp->result && *interp->result ? interp->result : "{}";
        trace_print("Retn %d (%d)> '%s' -> '%s'", 13, counter_before, interp->level, argv[0], r);
    }
    if (code == 0) return -1;
    if (code == 2) {
        if (is_proc) {
            // Code 2 from a proc does not stop the script that called it. The next command runs,
            // and the code kept here is what the evaluation answers at the end of its text: 2
            // inside a frame with a parent, 0 in the root frame.
            final_code = interp->callframe && interp->callframe->parent ? 2 : 0;
            return -1;
        }
        // From any other command code 2 ends this script at once. It is passed up while a handler
        // encloses the script and becomes 0 when none does.
        return zemlo_handler_depth == 0 ? 0 : 2;
    }
    return code;
}

// Adds a piece of text to the command: a new word, a part of the last one,
// or (after {*}) a list of words.
void assemble(zemloInterp *interp, Words &words, int prev, int type, bool &expand,
              const char *text, size_t len) {
    // Expansion applies to variables and bracketed commands; a PT_ESC piece after {*} is added
    // like ordinary text.
    if (type == PT_ESC) expand = false;
    if (expand) {
        expand = false;
        // Copied first, because text may point into the interpreter's result, which the next line
        // replaces.
        std::string t(text, len);
        zemloSetResult(interp, t.c_str(), 0);
        interp->last_code = 0;
        // An empty list adds no word at all, not an empty one.
        if (t.empty()) return;
        char **items = nullptr;
        int n = TclTokenised3(t.c_str(), &items, 0);
        for (int i = 0; i < n; i++) {
            std::string &w = words.start_word();
            w = (items[i] && *items[i]) ? items[i] : "{}";
        }
        argv_free(&items, n);
        return;
    }
    // The token before this one decides. In a$b with b set to 5, the a follows a separator and
    // starts a word, then the 5 follows text and is joined to it, giving a5.
    if (prev == PT_SEP || prev == PT_EOL)
        words.start_word().assign(text, len);
    else
        words.last().append(text, len);
}

// Answers the substituted words as one text instead of running them. Escapes are undone in each
// word but the first.
int subst_only_result(zemloInterp *interp, Words &words) {
    char **argv = words.argv();
    for (int i = 1; i < words.count; i++) {
        zemloUnescapeCrLfTab(argv[i]);
        // The unescaping works in place on the characters and does not touch the string's own
        // length, so the string is cut to the new end.
        words.text[i].resize(strlen(argv[i]));
    }
    argv = words.argv();
    char *joined = nullptr;
    if (words.count > 0) zemloMergeArgs(&joined, words.count, argv);
    // When the joined text is empty the result stays as it is: the empty text set at the start, or
    // what a bracketed command left.
    if (joined && *joined) zemloSetResult(interp, joined, 0);
    free(joined);
    return 0;
}

void report_parse_error(zemloInterp *interp, const zemloParser &p) {
    // The token start may be null or lie before this text, so the position is brought back into
    // the range before the context is taken.
    const char *at = p.start ? p.start : p.p;
    if (!at || at < p.text) at = p.text;
    const char *from = at - 30 < p.text ? p.text : at - 30;
    char msg[257];
    // snprintf cuts a long message to the buffer, and the precision keeps it from reading past a
    // bracketed range that has no NUL.
    snprintf(msg, sizeof msg, "eval: Parse error in %s near term:\r\n'%-.*s'...",
             zemloProcName(interp), shown_length(p, from, 30), from);
    zemloSetErrorCode(interp, 1, msg);
}

// Declared ahead because the two call each other: eval_body runs bracketed commands through
// eval_range, which runs eval_body.
int eval_range(zemloInterp *interp, const char *script, int32_t len, short substOnly);

// Nested evaluations now running (scripts inside scripts, [..] inside [..]).
int32_t g_eval_depth = 0;

// The buffers of one nesting depth. An inner evaluation uses the next set, so it cannot overwrite
// words that the outer one is still assembling.
struct Scratch {
    Words words;
    std::string text, varbuf;
};

Scratch &scratch_at(int32_t depth) {
    // Holds pointers, not the objects, so that growing the pool for a deeper evaluation leaves the
    // references held by the outer ones valid. The sets live until the program ends.
    static std::vector<Scratch *> *pool = new std::vector<Scratch *>();
    while (static_cast<int32_t>(pool->size()) <= depth) pool->push_back(new Scratch());
    return *(*pool)[static_cast<size_t>(depth)];
}

int eval_body(zemloInterp *interp, const char *script, int32_t len, short substOnly) {
    zemloSetResult(interp, "", 0);
    // The parser covers exactly the range (a bracketed command is not NUL-terminated).
    zemloParser p{};
    p.text = script;
    p.p = script;
    p.len = len;
    // Starting as if behind a line end makes the first piece begin a new word.
    p.type = PT_EOL;
    // Each nesting depth keeps its buffers from one evaluation to the next,
    // so a proc call or a bracketed command allocates nothing once warm.
    Scratch &scratch = scratch_at(g_eval_depth);
    Words &words = scratch.words;
    words.clear();
    std::string &text = scratch.text;
    std::string &varbuf = scratch.varbuf;
    bool expand = false;
    int final_code = 0;
    for (;;) {
        // Kept before the call, since zemloGetToken overwrites the type and assemble needs the one
        // before it.
        int prev = p.type;
        if (zemloGetToken(&p) != 0) {
            report_parse_error(interp, p);
            return 1;
        }
        // The operator adds no text: it sets the flag and then passes for a separator, so that
        // what follows starts a new word.
        if (p.type == PT_EXPAND && !(p.len > 0 && *p.p == '"')) {
            expand = true;
            p.type = PT_SEP;
            continue;
        }
        // Words still waiting here are not run, so a command counts only once a PT_EOL has
        // followed it.
        if (p.type == PT_EOF) return final_code;
        int type = p.type;
        if (type == PT_SEP) continue;
        if (type == PT_EOL) {
            // The first line end finishes a substitution; text after it is not read.
            if (substOnly) return subst_only_result(interp, words);
            int r = dispatch(interp, words, final_code);
            words.clear();
            if (r >= 0) return r;
            continue;
        }
        // end points at the last character, not past it: a token from offset 10 to 12 has 3
        // characters, and an end before the start means an empty token.
        const int32_t token_len = p.end >= p.start ? static_cast<int32_t>(p.end - p.start + 1) : 0;
        if (type == PT_CMD) {
            // Bracketed text runs in place, without a copy of its own.
            if (token_len > 0 && isdigit(static_cast<unsigned char>(p.start[0]))) {
                // Bracketed text that begins with a digit is not run but taken as it stands, so [5
                // a] gives 5 a.
                text.assign(p.start, static_cast<size_t>(token_len));
                zemloSetResult(interp, text.c_str(), 0);
            } else {
                int code = token_len > 0 ? eval_range(interp, p.start, token_len, 0) : 0;
                // Codes 2 and 3 from a bracketed command do not end this evaluation. They are kept
                // in last_code, and the result still becomes part of the word.
                if (code != 0 && code != 2 && code != 3) return code;
                interp->last_code = code;
            }
            const char *r = zemloResultText(interp);
            assemble(interp, words, prev, type, expand, r, strlen(r));
            continue;
        }
        if (type == PT_VAR) {
            // Copied because the token has no NUL of its own and the lookups take C strings. A
            // subscript evaluated on the way uses the buffers of a deeper level, so this copy
            // stays intact.
            text.assign(p.start, static_cast<size_t>(token_len));
            if (substitute_var(interp, p, text, varbuf) != 0) return 1;
            assemble(interp, words, prev, type, expand, varbuf.data(), varbuf.size());
            continue;
        }
        assemble(interp, words, prev, type, expand, p.start, static_cast<size_t>(token_len));
    }
}

// The text of the innermost evaluation now running, and the bytes of the
// copies handed to the evaluations now running.
const char *g_eval_text = nullptr;
int32_t g_eval_len = 0;
size_t g_copied_bytes = 0;

bool lies_within(const char *part, int32_t part_len, const char *whole, int32_t whole_len) {
    if (!whole) return false;
    // Compared as integers, because ordering pointers into unrelated blocks has no defined result.
    const uintptr_t p = reinterpret_cast<uintptr_t>(part), w = reinterpret_cast<uintptr_t>(whole);
    return p >= w && p + static_cast<uintptr_t>(part_len) <= w + static_cast<uintptr_t>(whole_len);
}

int eval_range(zemloInterp *interp, const char *script, int32_t len, short substOnly) {
    // The outermost script is the program's own text, not a copy for nesting.
    const size_t copied = g_eval_depth == 0 || lies_within(script, len, g_eval_text, g_eval_len)
                              ? 0
                              : static_cast<size_t>(len);
    // From depth 64 on, 100 MiB of copies already held and a new body of 30 MiB exceed the 128 MiB
    // allowed and end the nesting, while at depth 63 the same body runs.
    if (g_eval_depth >= kMaxEvalDepth || stack_bytes_left() < kStackReserve ||
        (g_eval_depth >= kCopyBudgetFromDepth && g_copied_bytes + copied > kMaxNestedCopyBytes)) {
        zemloReportError(interp, "eval: Nesting too deep (%i levels) at level %i in %s\r\n",
                         g_eval_depth, cur_level(interp), zemloProcName(interp));
        return 1;
    }
    struct DepthGuard {
        // These initialisers run before the constructor's body, so they save the outer range
        // before it is replaced. The destructor puts it back on a return and on an exception
        // alike.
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
    } guard(script, len, copied);
    try {
        return eval_body(interp, script, len, substOnly);
    } catch (...) {
        // Each nested evaluation the exception passes through reports it here and throws it on.
        zemloReportException("zemloEval", nullptr);
        throw;
    }
}

}  // namespace

int zemloEval(zemloInterp *interp, const char *script, short substOnly) {
    assert(interp);
    // Returns before eval_body clears the result, so after a null or empty script the earlier
    // result is still there.
    if (!script || !*script) return 0;
    size_t n = strlen(script);
    // Parser lengths are 32-bit, so text beyond INT32_MAX bytes is left out.
    if (n > INT32_MAX) n = INT32_MAX;
    return eval_range(interp, script, static_cast<int32_t>(n), substOnly);
}

char *zemloMergeArgs(char **out, int argc, char **argv) {
    // The slot must be null on entry: one that holds a text is left alone and NULL is returned.
    // The caller frees the text made here.
    if (!out || *out) return nullptr;
    std::string s;
    // A single word is copied bare, even with blanks in it. Several are joined so that they stay
    // apart: a, an empty word and "b c" give a {} {b c}.
    if (argc == 1) {
        s = argv[0] ? argv[0] : "";
    } else {
        for (int i = 0; i < argc; i++) {
            if (i) s += ' ';
            const char *w = argv[i];
            if (!w || !*w)
                s += "{}";
            else if (strchr(w, ' '))
                (s += '{') += std::string(w) + '}';
            else
                s += w;
        }
    }
    *out = zemlo_strndup(s.data(), s.size());
    return *out;
}

// Evaluates the subscript to a key, fetches that element and, if a dot follows, tries its value as
// a struct with that member. Answers 0 with a heap text the caller frees, or 1 after a report with
// *out null.
int evalResolveArray(zemloInterp *interp, zemloParser *parser, const char *name, char **out) {
    *out = nullptr;
    if (!parser->has_subscript || parser->sub_len <= 0) {
        zemloReportError(interp, "evalResolveArray: Unknown error parsing array at level %i in %s\r\n",
                         cur_level(interp), zemloProcName(interp));
        return 1;
    }
    std::string sub(parser->sub_start, static_cast<size_t>(parser->sub_len));
    size_t a = 0, b = sub.size();
    while (a < b && (sub[a] == ' ' || sub[a] == '\t')) a++;
    while (b > a && (sub[b - 1] == ' ' || sub[b - 1] == '\t')) b--;
    sub = sub.substr(a, b - a);
    for (size_t i = 0; i + 1 < sub.size(); i++)
        if (sub[i] == '\\' && sub[i + 1] == ' ') sub.erase(i, 1);
    // Substitution only: the subscript $i with i set to 3 gives the key 3 and runs no command
    // called 3.
    int code = zemloEval(interp, sub.c_str(), 1);
    // Copied at once, since the result may be replaced by the lookup or a report below.
    std::string key = zemloResultText(interp);
    if (code != 0 || key.empty()) {
        zemloReportError(interp, "eval: Error parsing array subscript '%s' at level %i in %s\r\n",
                         sub.c_str(), cur_level(interp), zemloProcName(interp));
        return 1;
    }
    char *elem = nullptr;
    if (!zemloGetArrayElement(interp, name, key.c_str(), &elem, 0)) {
        zemloReportError(interp, "eval: No array item '%s(%s)' at level %i in %s\r\n", name,
                         key.c_str(), cur_level(interp), zemloProcName(interp));
        return 1;
    }
    std::string value = elem ? elem : "";
    if (!value.empty() && parser->len > 0 && *parser->p == '.') {
        // The parser stands just behind the subscript here. The member's name runs to a blank, CR,
        // LF, backslash, quote or the end of the parser's text.
        const char *m = parser->p + 1;
        size_t n = 0;
        while (static_cast<int>(n) < parser->len - 1 && m[n] && !strchr(" \r\n\\\"", m[n])) n++;
        if (n > 0) {
            std::string member(m, n);
            char *t = resolveStructMember(interp, value.c_str(), member.c_str());
            if (t) {
                // The dot and the name are skipped only once the member was found: .size moves the
                // parser 5 characters. Otherwise it stays put, and the dot and name are read as
                // plain text after the element's value.
                for (size_t i = 0; i < n + 1; i++) {
                    parser->p++;
                    parser->len--;
                }
                *out = t;
                return 0;
            }
        }
    }
    *out = zemlo_strndup(value.data(), value.size());
    return 0;
}
