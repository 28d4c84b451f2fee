// In-process fuzz target for the interpreter's text routines: eval, the
// preprocessor, the expression engine and the tokeniser. fuzz_main.cpp drives
// it over seeded inputs in CI; build_libfuzzer.sh builds it for libFuzzer.
#include "tests/fuzz/zemlo_fuzz.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/zemlo.h"
#include "incw/heapstr.h"
#include "registry/registry.h"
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
// script that asks for more must fail cleanly.
const size_t kMemoryLimit = size_t(640) << 20;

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
    case 2: run_expr(s); break;
    case 3: run_normalise(s); break;
    case 4: run_decompose(s); break;
    case 5: run_literals(s); break;
    case 6: run_tokens(s); break;
    }
    fuzz_memory_end_input();
    fflush(stdout);
    return 0;
}
