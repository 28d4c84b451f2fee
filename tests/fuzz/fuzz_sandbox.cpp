// The registration filter and the step budget of the fuzz target. The linker
// sends every call of zemloRegisterCommand in the program through the wrapper
// below (--wrap with the routine's symbol, given by the build as
// ZEMLO_REGISTER_SYMBOL), so no interpreter of the process gets a withheld
// command, and each built-in handler is registered behind a counting one,
// which also runs it as a frame of the watch on failures.
#include "tests/fuzz/fuzz_sandbox.h"

#include <stdio.h>
#include <string.h>

#include <ctime>
#include <map>
#include <set>
#include <string>

#include "engine/expr/expr_operands.h"
#include "engine/zemlo.h"
#include "registry/registry.h"
#include "tests/fuzz/fuzz_failures.h"

#ifndef ZEMLO_REGISTER_SYMBOL
#error "the build names the symbol of zemloRegisterCommand in ZEMLO_REGISTER_SYMBOL"
#endif

namespace {

// Grouped by what they would reach. A command family that lands later with a
// command of this kind adds its name here.
const char *const kDenied[] = {
    // A name nothing registers but the start-up check, which proves the filter works.
    "fuzz-denied-probe",
    // programs, the process environment and sleeping
    "@", "exec", "shell", "spawn", "elevate", "setenv", "sleep",
    // files and folders, scripts read from files
    "cd", "chdir", "copyfile", "file", "input_csv", "load", "md", "md5_file", "mkdir", "mkdirs", "mktemp",
    "movefile", "open", "readfile", "ren", "rmdir", "run", "source", "unlink", "writefile",
    // the keyboard and the command loop
    "cli", "getkey", "inkey", "input", "pause", "prompt", "waitkey",
    // dialogs, the clipboard, sound and the screen
    "beep", "clipboard", "doevents", "get_fileopen", "get_filesave", "get_folder", "inputbox", "msgbox",
    "play_wav", "screen", "stop_wav",
    // the network
    "http",
    // waits on the clock
    "after", "vwait",
    // plug-in libraries: code from outside
    "lib",
    // output as long as asked (2^31 line ends take minutes): a wait that
    // would hide the inputs that do not end
    "newline",
};

const std::set<std::string> &denied() {
    static const std::set<std::string> names(std::begin(kDenied), std::end(kDenied));
    return names;
}

long g_steps_left = 0;
std::clock_t g_deadline = 0;
bool g_time_spent = false;
// Steps between two looks at the clock.
const long kClockEvery = 64;

struct Original {
    zemloCmdFunc handler;
};

int counted_command(zemloInterp *interp, int argc, char **argv, void *privdata) {
    if (fuzz_budget_spent(interp)) return ZEMLO_ERROR;
    return fuzz_watch_handler(interp, argc, argv, static_cast<Original *>(privdata)->handler);
}

Original *original_of(zemloCmdFunc handler) {
    static std::map<zemloCmdFunc, Original *> *known = new std::map<zemloCmdFunc, Original *>();
    Original *&o = (*known)[handler];
    if (!o) o = new Original{handler};
    return o;
}

}  // namespace

int fuzz_real_register(zemloInterp *interp, const char *name, zemloCmdFunc handler, void *privdata,
                       short is_proc) __asm__("__real_" ZEMLO_REGISTER_SYMBOL);
int fuzz_wrapped_register(zemloInterp *interp, const char *name, zemloCmdFunc handler, void *privdata,
                          short is_proc) __asm__("__wrap_" ZEMLO_REGISTER_SYMBOL);

int fuzz_wrapped_register(zemloInterp *interp, const char *name, zemloCmdFunc handler, void *privdata,
                          short is_proc) {
    if (name && fuzz_command_denied(name)) return 0;
    // Built-ins come with no data of their own; procs, subs and aliases of
    // counted commands are registered as they are.
    if (handler && handler != counted_command && !privdata && !is_proc)
        return fuzz_real_register(interp, name, counted_command, original_of(handler), is_proc);
    return fuzz_real_register(interp, name, handler, privdata, is_proc);
}

bool fuzz_budget_spent(zemloInterp *interp) {
    if (--g_steps_left >= 0) {
        if (g_steps_left % kClockEvery != 0 || std::clock() <= g_deadline) return false;
        g_steps_left = 0;
        g_time_spent = true;
    }
    if (interp) zemloSetResult(interp, "fuzz: the input's budget of steps or time is spent", 0);
    return true;
}

bool fuzz_command_denied(const char *name) { return denied().count(name) != 0; }

void fuzz_plain_operators(zemloInterp *interp) {
    for (int i = 0; i < interp->count; i++) {
        zemloCmd &cmd = interp->commands[i];
        if (cmd.handler != counted_command || !cmd.privdata) continue;
        zemloCmdFunc own = static_cast<Original *>(cmd.privdata)->handler;
        if (!exprop::is_operator_handler(own)) continue;
        cmd.handler = own;
        cmd.privdata = nullptr;
    }
    zemloCommandTableChanged();
}

void fuzz_begin_input(long step_budget, double cpu_seconds) {
    g_steps_left = step_budget;
    g_deadline = std::clock() + static_cast<std::clock_t>(cpu_seconds * CLOCKS_PER_SEC);
    g_time_spent = false;
}

long fuzz_steps_left() { return g_steps_left > 0 ? g_steps_left : 0; }

void fuzz_grant_steps(long steps) {
    if (!g_time_spent && g_steps_left < steps) g_steps_left = steps;
}

bool fuzz_time_spent() { return g_time_spent; }

bool fuzz_sandbox_active() {
    // The probe name from here, then the whole built-in table: nothing denied
    // may be there, and `set` must run behind the counting handler.
    zemloInterp probe{};
    zemloInitInterp(&probe);
    zemloRegisterCommand(&probe, "fuzz-denied-probe", counted_command, original_of(nullptr), 0);
    bool active = zemloGetCommand(&probe, "fuzz-denied-probe") == nullptr;
    zemloFreeInterp(&probe);
    zemloInitInterp(&probe);
    zemloRegisterCommands(&probe, 0);
    for (int i = 0; i < probe.count; i++)
        if (fuzz_command_denied(probe.commands[i].name)) active = false;
    const zemloCmd *set = zemloGetCommand(&probe, "set");
    if (!set || set->handler != counted_command) active = false;
    zemloFreeInterp(&probe);
    if (!active)
        fprintf(stderr, "zemlo_fuzz: linked without its command filter (--wrap=%s); no input runs\n",
                ZEMLO_REGISTER_SYMBOL);
    return active;
}
