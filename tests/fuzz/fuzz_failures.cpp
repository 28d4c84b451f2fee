// The watch on failures (fuzz_failures.h): frames of handlers and scripts,
// the marks that reports and refused allocations leave on them, and the
// wraps of zemloEval, of the held-script runs and of zemloReportError that
// make the script frames and
// the report marks.
#include "tests/fuzz/fuzz_failures.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/errors.h"
#include "engine/eval/eval.h"
#include "engine/eval/startup.h"
#include "tests/fuzz/fuzz_memory.h"
#include "tests/fuzz/fuzz_sandbox.h"

#if !defined(ZEMLO_EVAL_SYMBOL) || !defined(ZEMLO_HELD_SYMBOL)
#error "the build names the symbols of zemloEval, the held-script run and zemloReportError (tests/fuzz.cmake)"
#endif

namespace {

struct Frame {
    const char *name;     // a handler's command word, valid while it runs; NULL for a script
    std::string mark;     // what failed in it, when something did
    std::string stopped;  // a script's: the handler that gave it a code that ends it
    std::string ended;    // a handler's: a script of its own ended by exit or stop
};

std::vector<Frame> &frames() {
    static std::vector<Frame> *f = new std::vector<Frame>();
    return *f;
}

long g_reports_seen = 0, g_scripts_seen = 0;

// The start of a text, on one line, for a message.
std::string shown(const char *text, size_t limit = 160) {
    std::string out;
    for (const char *p = text; *p && out.size() < limit; p++) {
        if (*p == '\r') out += "\\r";
        else if (*p == '\n') out += "\\n";
        else out += *p;
    }
    if (*text && out.size() >= limit) out += "...";
    return out;
}

std::string who(const Frame &f) { return f.name ? "'" + shown(f.name, 60) + "'" : "the script"; }

[[noreturn]] void passed(const char *what, const std::string &how) {
    fflush(stdout);
    fprintf(stderr, "zemlo_fuzz: %s: %s\n", what, how.c_str());
    fflush(stderr);
    std::_Exit(kFailurePassed);
}

void mark_top(const std::string &what) {
    std::vector<Frame> &f = frames();
    if (!f.empty() && f.back().mark.empty()) f.back().mark = what;
}

// Handlers that take an exit or a stop from a script of their own by
// design: catch, cmdcount and is_mod every code (they hand it to the
// script), try a stop (running its catch block), a child interpreter its own
// exit.
bool takes_endings(const char *name) {
    if (name[0] == ':' && name[1] == ':') name += 2;
    for (const char *taker : {"catch", "cmdcount", "is_mod", "try", "interp"})
        if (!strcmp(name, taker)) return true;
    return false;
}

// A script that ran directly under a handler ended with code.
void note_ended(int code) {
    std::vector<Frame> &f = frames();
    if (!zemloEndsEveryLevel(code) || f.empty() || !f.back().name || !f.back().ended.empty()) return;
    if (takes_endings(f.back().name)) return;
    FuzzExempt exempt;
    f.back().ended = "a script of " + who(f.back()) + " ended with " + std::to_string(code);
}

// A script that holds a failure, or was given a code that ends it, runs
// something further: the handler named, or a script when name is NULL. So
// does a handler after a script of its own ended by exit or stop, which end
// every level.
void check_went_on(const char *name) {
    const std::vector<Frame> &f = frames();
    if (f.empty()) return;
    const bool ended = f.back().name && !f.back().ended.empty();
    if (!ended && (f.back().name || (f.back().mark.empty() && f.back().stopped.empty()))) return;
    FuzzExempt exempt;
    std::string next = name ? "'" + shown(name, 60) + "'" : std::string("a script");
    if (ended) passed("exit or stop passed over", f.back().ended + "; it went on to " + next);
    next = "; the script went on to " + next;
    if (!f.back().mark.empty()) passed("failure passed as success", f.back().mark + next);
    passed("completion code passed over", f.back().stopped + next);
}

// Pops the top frame; on an exception, without judging it.
struct Popped {
    Frame frame;
    bool ended = false;
    ~Popped() {
        if (!ended) frames().pop_back();
    }
    void end() {
        FuzzExempt exempt;
        frame = std::move(frames().back());
        frames().pop_back();
        ended = true;
    }
};

void push(const char *name) {
    FuzzExempt exempt;
    frames().push_back(Frame{name, std::string(), std::string(), std::string()});
}

}  // namespace

int fuzz_watch_handler(zemloInterp *interp, int argc, char **argv, zemloCmdFunc handler) {
    const char *name = argc > 0 && argv && argv[0] ? argv[0] : "";
    check_went_on(name);
    push(name);
    Popped top;
    int code = handler(interp, argc, argv, nullptr);
    top.end();
    if (code == 0 && !top.frame.mark.empty()) {
        FuzzExempt exempt;
        mark_top(top.frame.mark + "; " + who(top.frame) + " returned 0");
    }
    // Any code but 0, return and break ends the script that ran the command
    // (a handler that called it directly decides for itself). Return and
    // break are taken by a bracketed command, which eval may run in the
    // script's own frame.
    Frame *parent = frames().empty() ? nullptr : &frames().back();
    const bool ends_script = code != ZEMLO_OK && code != ZEMLO_RETURN && code != ZEMLO_BREAK;
    if (ends_script && parent && !parent->name && parent->stopped.empty()) {
        FuzzExempt exempt;
        parent->stopped = who(top.frame) + " returned " + std::to_string(code);
    }
    return code;
}

void fuzz_watch_begin_input() { frames().clear(); }

bool fuzz_watch_refused(size_t n) {
    if (frames().empty()) return false;
    FuzzExempt exempt;
    mark_top("an allocation of " + std::to_string(n) + " bytes was refused in " + who(frames().back()));
    return true;
}

int fuzz_real_eval(zemloInterp *interp, const char *script, short substOnly) __asm__("__real_" ZEMLO_EVAL_SYMBOL);
int fuzz_wrapped_eval(zemloInterp *interp, const char *script, short substOnly) __asm__("__wrap_" ZEMLO_EVAL_SYMBOL);
int fuzz_real_report(zemloInterp *interp, const char *format, ...) __asm__("__real_" ZEMLO_REPORT_SYMBOL);
int fuzz_wrapped_report(zemloInterp *interp, const char *format, ...) __asm__("__wrap_" ZEMLO_REPORT_SYMBOL);

namespace {

// A script run under the watch: a frame of its own, the input's budget
// charged first (a loop whose body runs no command charges it here).
template <typename Run>
int watched_script(zemloInterp *interp, Run run) {
    g_scripts_seen++;
    check_went_on(nullptr);
    if (fuzz_budget_spent(interp)) return ZEMLO_ERROR;
    push(nullptr);
    Popped top;
    int code = run();
    top.end();
    if (code == 0 && !top.frame.mark.empty())
        passed("failure passed as success", top.frame.mark + "; the script ended with 0");
    note_ended(code);
    return code;
}

}  // namespace

int fuzz_wrapped_eval(zemloInterp *interp, const char *script, short substOnly) {
    return watched_script(interp, [&] { return fuzz_real_eval(interp, script, substOnly); });
}

// Loops hold their scripts prepared and run them without zemloEval.
int fuzz_real_held(zemloInterp *interp, zemloHeldScript &script) __asm__("__real_" ZEMLO_HELD_SYMBOL);
int fuzz_wrapped_held(zemloInterp *interp, zemloHeldScript &script) __asm__("__wrap_" ZEMLO_HELD_SYMBOL);

int fuzz_wrapped_held(zemloInterp *interp, zemloHeldScript &script) {
    return watched_script(interp, [&] { return fuzz_real_held(interp, script); });
}


int fuzz_wrapped_report(zemloInterp *interp, const char *format, ...) {
    g_reports_seen++;
    if (!format || !*format) return fuzz_real_report(interp, format);
    std::string text;
    {
        FuzzExempt exempt;
        text.resize(65536);
        va_list ap;
        va_start(ap, format);
        int n = vsnprintf(&text[0], text.size(), format, ap);
        va_end(ap);
        text.resize(n < 0 ? 0 : static_cast<size_t>(n) < text.size() ? static_cast<size_t>(n) : text.size() - 1);
    }
    // The reporter bounds the text as it always does. It may run on_error,
    // whose script is part of the report, not the failing script going on.
    int answer;
    {
        push("the reporter");
        Popped reporter;
        answer = fuzz_real_report(interp, "%s", text.c_str());
    }
    if (!frames().empty()) {
        FuzzExempt exempt;
        mark_top(who(frames().back()) + " reported \"" + shown(text.c_str()) + "\"");
    }
    return answer;
}

bool fuzz_watch_probe = false;

namespace {

int probe_command(zemloInterp *interp, int argc, char **argv, void *) {
    const std::string what = argc > 1 ? argv[1] : "";
    const long long n = argc > 2 ? atoll(argv[2]) : 0;
    if (what == "report") zemloReportError(interp, "fuzz-probe: reported\r\n");
    if (what == "code") return static_cast<int>(n);
    if (what == "twice" && argc > 2) {
        zemloEval(interp, argv[2], 0);
        zemloEval(interp, argv[2], 0);
    }
    if (what == "allocate") {
        void *volatile block = malloc(static_cast<size_t>(n));  // kept, so that it is asked for
        free(block);
    }
    return 0;
}

}  // namespace

void fuzz_watch_add_probe(zemloInterp *interp) {
    if (fuzz_watch_probe) zemloRegisterCommand(interp, "fuzz-probe", probe_command, nullptr, 0);
}

bool fuzz_watch_active() {
    long reports = g_reports_seen, scripts = g_scripts_seen;
    zemlo_report_mute = 1;
    zemloReportError(nullptr, "fuzz: the watch's probe\n");
    zemloInterp probe{};
    zemloInitInterp(&probe);
    zemloEval(&probe, "", 0);
    long evals = g_scripts_seen;
    {
        zemloHeldScript held("");
        zemloEvalHeld(&probe, held);
    }
    zemloFreeInterp(&probe);
    bool active = g_reports_seen > reports && evals > scripts && g_scripts_seen == evals + 1;
    frames().clear();
    if (!active)
        fprintf(stderr,
                "zemlo_fuzz: linked without the watch on failures (--wrap=%s, --wrap=%s, --wrap=%s); "
                "no input runs\n",
                ZEMLO_EVAL_SYMBOL, ZEMLO_REPORT_SYMBOL, ZEMLO_HELD_SYMBOL);
    return active;
}
