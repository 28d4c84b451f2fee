// In-process fuzz target for the interpreter's text routines: eval, the
// preprocessor, the expression engine and the tokeniser. fuzz_main.cpp drives
// it over seeded inputs in CI; build_libfuzzer.sh builds it for libFuzzer.
#include "tests/fuzz/zemlo_fuzz.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>

#include "engine/zemlo.h"
#include "incw/heapstr.h"
#include "registry/registry.h"
#include "incw/random.h"
#include "incw/stack.h"
#include "tests/fuzz/fuzz_failures.h"
#include "tests/fuzz/fuzz_memory.h"
#include "tests/fuzz/fuzz_sandbox.h"

namespace {

// Commands one input may run, and the processor time they may take; a loop
// that runs on past either fails at once.
const long kStepBudget = 20000;
const double kCpuSeconds = 3;
// Live memory one input may add. Far more than any text routine needs; a
// script that asks for more must fail cleanly. Kept well under the value
// limit, since one command filling a text of hundreds of megabytes (a random
// one, say) runs longer than an input's patience under the sanitizers.
const size_t kMemoryLimit = size_t(256) << 20;

// The process-wide switches an input may change (option, debug, trace,
// `#define ndebug`, halt); each input starts with them as the first did.
int16_t *const kShortSwitches[] = {&opt_verbose,  &opt_escape,  &opt_flow_uses_eval, &opt_preprocessor,
                                   &zemlo_debug, &zemlo_ndebug, &zemlo_trace_to_log, &zemlo_single_step};
int32_t *const kLongSwitches[] = {&opt_console_echo, &opt_stacktrace, &opt_breakpoint};

template <typename T, size_t N>
void restore(T *const (&switches)[N]) {
    static T first[N];
    static bool kept = false;
    for (size_t k = 0; k < N; k++) {
        if (!kept) first[k] = *switches[k];
        *switches[k] = first[k];
    }
    kept = true;
}

// Before each input: the switches as at the start, an empty call trace and
// no trace log left by the last input.
void start_afresh() {
    restore(kShortSwitches);
    restore(kLongSwitches);
    // An unknown command stays an error: it never starts a program. The
    // commands that would are not registered at all (fuzz_sandbox.cpp).
    opt_autoexec = 0;
    zemlo_report_mute = 0;
    zemlo_on_error_guard = 0;
    Stack &trace = zemloCallTrace();
    while (trace.count() > 0) free(trace.popstr());
    remove("trace.log");
}

char *heap_copy(const std::string &s) {
    char *t = NULL;
    heapstr_append(&t, s.c_str(), -1);
    if (!t) heapstr_append(&t, "", -1);
    return t;
}

struct Interp {
    zemloInterp in{};
    Interp() {
        zemloInitInterp(&in);
        zemloRegisterCommands(&in, 0);
        fuzz_watch_add_probe(&in);
        char empty[] = "", name[] = "fuzz.zem";
        char *argv[] = {empty, name};
        zemloSetStartupVars(&in, 2, argv);
    }
    ~Interp() { zemloFreeInterp(&in); }
};

void run_eval(const std::string &s, bool preprocess) {
    Interp i;
    char *text = heap_copy(s);
    if (preprocess) {
        int rc = zemloPreprocess(&text, "fuzz.zem", 1, 0);
        if (rc >= 1) zemloConvertNumberLiterals(&text);
        if (rc < 1) {
            heapstr_free(&text);
            return;
        }
    }
    // An exception has been reported where it was caught, as the runner
    // expects: the run fails, the process goes on.
    try {
        zemloEval(&i.in, text, 0);
    } catch (...) {
    }
    heapstr_free(&text);
}

void run_expr(const std::string &s) {
    Interp i;
    char *out = NULL;
    try {
        zemloEvalExpr(&i.in, s.c_str(), &out);
    } catch (...) {
    }
    heapstr_free(&out);
}

// An interpreter whose operator commands run their own handlers and whose
// random functions draw the same numbers in every run.
void make_steady(Interp &i) {
    fuzz_plain_operators(&i.in);
    mt_seed(1);
    crt_srand(1);
    rand_seed(1);
}

// What a script could tell of one run of `expr TEXT` in a fresh interpreter
// whose variables are set by a script first.
struct ExprOutcome {
    int code = 0;
    int last_code = 0;
    std::string result;
    int32_t commands = 0;
    uint64_t reports = 0;
    long steps = 0;  // of the input's budget; not what a script sees
    bool operator==(const ExprOutcome &o) const {
        return code == o.code && last_code == o.last_code && result == o.result && commands == o.commands &&
               reports == o.reports;
    }
};

ExprOutcome expr_outcome(const std::string &s, const char *vars) {
    const long steps_before = fuzz_steps_left();
    Interp i;
    make_steady(i);
    ExprOutcome r;
    try {
        zemloEval(&i.in, vars, 0);
        const int32_t c0 = i.in.cmd_counter;
        const uint64_t r0 = zemlo_report_serial;
        char name[] = "expr";
        char *text = heap_copy(s);
        char *argv[] = {name, text, nullptr};
        r.code = zemloCommandExpr(&i.in, 2, argv, nullptr);
        heapstr_free(&text);
        r.last_code = i.in.last_code;
        r.result = zemloResultText(&i.in);
        r.commands = i.in.cmd_counter - c0;
        r.reports = zemlo_report_serial - r0;
    } catch (...) {
        r.code = -1000;
    }
    r.steps = steps_before - fuzz_steps_left();
    return r;
}

// A kept plan must answer as the scan answers, also with operands on which
// its operators fail where the run that made it computed (a failing group
// takes the scan its own way). The plan is made with numbers that compute;
// the check runs with operands of one of a few troublesome kinds.
void check_replay(const std::string &s) {
    static const char kMaking[] = "set a 3; set b 2; set i 5; set n 7; set x 1.5; set y -4; set s abc";
    static const char *const kChecking[] = {
        "set a 0; set b 0; set i 0; set n 0; set x 0.0; set y 0; set s abc",
        "set a abc; set b {}; set i 5; set n x; set x 1.5; set y -0; set s 0",
        "set a 0.0; set b 9223372036854775807; set i -9223372036854775808; set n -1; set x 1e308; set y 2; set s {a b}",
    };
    const char *checking = kChecking[std::hash<std::string>()(s) % 3];
    zemloExprScanOnly(true);
    const ExprOutcome scanned = expr_outcome(s, checking);
    // A scan the budget ended gave the harness's answer, not the engine's.
    if (fuzz_steps_left() == 0) return;
    // The input's budget is shared by all these runs: each run compared with
    // the scan may take the steps the scan took, or the budget would end it
    // where the scan went on.
    fuzz_grant_steps(scanned.steps);
    // A text whose scan answers otherwise each time (a random number, the
    // clock) has no one answer to compare with.
    const bool steady = expr_outcome(s, checking) == scanned;
    zemloExprScanOnly(false);
    if (!steady) return;
    // Seen, then recorded (a run that computes keeps its plan), then replayed.
    for (int k = 0; k < 3; k++) expr_outcome(s, kMaking);
    fuzz_grant_steps(scanned.steps);
    const ExprOutcome replayed = expr_outcome(s, checking);
    // Past the input's time every step fails, as it did in no scan.
    if (scanned == replayed || fuzz_time_spent()) return;
    fprintf(stderr, "expr replay differs from its scan: code %d/%d, last code %d/%d, result '%s'/'%s', "
            "commands %d/%d, reports %llu/%llu\n", scanned.code, replayed.code, scanned.last_code,
            replayed.last_code, scanned.result.c_str(), replayed.result.c_str(), (int)scanned.commands,
            (int)replayed.commands, (unsigned long long)scanned.reports, (unsigned long long)replayed.reports);
    __builtin_trap();
}

// What a script could tell of `set r [expr WORD]` preprocessed and run.
struct PreprocessedOutcome {
    int rc = 0, code = 0;
    std::string result;
    uint64_t reports = 0;
    bool operator==(const PreprocessedOutcome &o) const {
        return (rc >= 1) == (o.rc >= 1) && code == o.code && result == o.result && reports == o.reports;
    }
};

PreprocessedOutcome preprocessed_outcome(const std::string &word) {
    Interp i;
    make_steady(i);
    PreprocessedOutcome r;
    const uint64_t r0 = zemlo_report_serial;
    char *text = heap_copy("set r [expr " + word + "]");
    r.rc = zemloPreprocess(&text, "fuzz.zem", 1, 0);
    if (r.rc >= 1) {
        zemloConvertNumberLiterals(&text);
        try {
            r.code = zemloEval(&i.in, text, 0);
        } catch (...) {
            r.code = -1000;
        }
        r.result = zemloResultText(&i.in);
    }
    heapstr_free(&text);
    r.reports = zemlo_report_serial - r0;
    return r;
}

// Parentheses that close in order: the first pass weighs others differently
// in quotes and in braces, which is not the grouping checked here.
bool balanced_parentheses(const std::string &s) {
    int depth = 0;
    for (char c : s) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth < 0) return false;
    }
    return depth == 0;
}

// A text with nothing a quoted word substitutes or ends at means the same in
// quotes as in braces, and the preprocessor must group it the same way.
void check_quoted_form(const std::string &s) {
    if (s.empty() || s.find_first_of("\"{}[]$\\;#\r\n") != std::string::npos) return;
    if (!balanced_parentheses(s)) return;
    // Braced, a lone "*" is the expansion prefix {*}, no word at all.
    if (s == "*") return;
    // Number literals are read outside quotes only, on purpose.
    char *literals = heap_copy(s);
    zemloConvertNumberLiterals(&literals);
    const bool has_literals = s != literals;
    heapstr_free(&literals);
    if (has_literals) return;
    const PreprocessedOutcome braced = preprocessed_outcome("{" + s + "}");
    // A text that answers otherwise each time (the clock) has no one answer.
    if (!(preprocessed_outcome("{" + s + "}") == braced)) return;
    const PreprocessedOutcome quoted = preprocessed_outcome("\"" + s + "\"");
    if (braced == quoted) return;
    fprintf(stderr, "quoted expr differs from braced: rc %d/%d, code %d/%d, result '%s'/'%s', reports %llu/%llu\n",
            braced.rc, quoted.rc, braced.code, quoted.code, braced.result.c_str(), quoted.result.c_str(),
            (unsigned long long)braced.reports, (unsigned long long)quoted.reports);
    __builtin_trap();
}

void run_normalise(const std::string &s) {
    char *t = heap_copy(s);
    aop(&t);
    heapstr_free(&t);
    char **list = NULL;
    int n = SplitTopLevel(s.c_str(), &list, ',');
    for (int k = 0; k < n; k++) heapstr_free(&list[k]);
    free(list);
    HasTopLevelComma(s.c_str());
}

void run_decompose(const std::string &s) {
    Interp i;
    char *out = NULL;
    try {
        DecomposeExpression(s.c_str(), &out, nullptr);
    } catch (...) {
    }
    heapstr_free(&out);
    IsConstantCommand(s.c_str());
}

void run_literals(const std::string &s) {
    char *t = heap_copy(s);
    zemloConvertNumberLiterals(&t);
    heapstr_free(&t);
}

void run_tokens(const std::string &s) {
    zemloParser p;
    zemloInitParser(&p, s.c_str());
    for (int guard = 0; guard < 1000000; guard++) {
        if (zemloGetToken(&p) || p.type == PT_EOF) return;
    }
    fprintf(stderr, "tokeniser made no progress\n");
    __builtin_trap();
}

const struct {
    const char *name;
    bool runs_scripts;
} kRoutines[kFuzzRoutines] = {
    {"eval", true},         {"preprocess and eval", true}, {"expression", true}, {"normalise", false},
    {"decompose", true},    {"number literals", false},    {"tokens", false},
};

}  // namespace

const char *fuzz_routine_name(uint8_t first) { return kRoutines[first % kFuzzRoutines].name; }

bool fuzz_routine_runs_scripts(uint8_t first) { return kRoutines[first % kFuzzRoutines].runs_scripts; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const bool sandboxed = fuzz_sandbox_active() && fuzz_watch_active();
    if (!sandboxed) abort();
    start_afresh();
    fuzz_watch_begin_input();
    // Texts are C strings: the runner hands a file's bytes up to its first NUL.
    std::string s(reinterpret_cast<const char *>(data + 1), size - 1);
    s = s.c_str();
    fuzz_begin_input(kStepBudget, kCpuSeconds);
    fuzz_memory_begin_input(kMemoryLimit);
    switch (data[0] % kFuzzRoutines) {
    case 0: run_eval(s, false); break;
    case 1: run_eval(s, true); break;
    case 2:
        run_expr(s);
        check_replay(s);
        check_quoted_form(s);
        break;
    case 3: run_normalise(s); break;
    case 4: run_decompose(s); break;
    case 5: run_literals(s); break;
    case 6: run_tokens(s); break;
    }
    fuzz_memory_end_input();
    fflush(stdout);
    return 0;
}
