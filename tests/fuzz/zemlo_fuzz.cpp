// In-process fuzz target for the interpreter's text routines (kept by hand,
// not run by CI; see build_libfuzzer.sh). The first byte of an input picks
// the routine, the rest is the text handed to it.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/zemlo.h"
#include "incw/heapstr.h"

namespace {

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
        // Inputs never start programs, change the environment or wait on the clock.
        opt_autoexec = 0;
        for (const char *name : {"@", "exec", "shell", "spawn", "elevate", "autoexec", "setenv", "sleep", "waitkey", "http"})
            zemloDeleteCommand(&in, name);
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
    zemloEval(&i.in, text, 0);
    heapstr_free(&text);
}

void run_expr(const std::string &s) {
    Interp i;
    char *out = NULL;
    zemloEvalExpr(&i.in, s.c_str(), &out);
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
    DecomposeExpression(s.c_str(), &out, nullptr);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // Texts are C strings: the runner hands a file's bytes up to its first NUL.
    std::string s(reinterpret_cast<const char *>(data + 1), size - 1);
    s = s.c_str();
    switch (data[0] % 7) {
    case 0: run_eval(s, false); break;
    case 1: run_eval(s, true); break;
    case 2: run_expr(s); break;
    case 3: run_normalise(s); break;
    case 4: run_decompose(s); break;
    case 5: run_literals(s); break;
    case 6: run_tokens(s); break;
    }
    fflush(stdout);
    return 0;
}

#ifdef ZEMLO_FUZZ_MAIN
// Without libFuzzer: runs each file named on the command line once, for
// timing and profiling a finding in an optimised build.
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    return 0;
}
#endif
