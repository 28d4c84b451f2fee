// Every command of the table (and every subcommand of the ensembles), given
// word shapes that make commands fail, with on_error taking each report: a
// command that reported an error itself never ends with code 0, and no shape
// brings the process down. Given words that hold a script ending by exit or
// stop, a command that ran that script ends with its code and result, and
// runs it no second time. Commands that reach outside the process are not
// registered (the fuzz target's filter, tests/fuzz/fuzz_sandbox.cpp), and a
// step budget ends a loop that a shape starts.
//
// usage: command_failures [-v]   (-v lists commands no shape made report)
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "engine/eval/eval_internal.h"
#include "engine/zemlo.h"
#include "registry/registry.h"
#include "tests/fuzz/fuzz_sandbox.h"

namespace {

// Commands one case may run before the budget fails every further one.
const long kStepBudget = 20000;
// Seconds a case may take before the run is taken to hang: a bound on a wait
// that would never end, far beyond what any case needs on a loaded machine.
const unsigned kPatience = 120;

// The words after the command (or subcommand) name: missing, empty and wrong
// kinds of variables, out-of-range positions, empty map keys, stray options.
// The fixture below makes the variables s, e, arr, k, st and d. No number is
// large enough to make a command build a huge value or loop for long, and no
// shape has two numbers in a row: a loop whose body and condition are both
// numbers runs no command, so no budget would end it.
const char *const kShapes[] = {
    "",
    "nov",
    "nov nov",
    "nov nov nov",
    "nov nov nov nov nov",
    "{} {}",
    "{} {} x {}",
    "s",
    "s -var",
    "s 3 -var s",
    "e x",
    "e -var",
    "arr",
    "arr 1 1",
    "arr -var",
    "arr(1) x y",
    "k",
    "k x",
    "k -var",
    "k 1 2 -var k",
    "st x",
    "d x y",
    "abc 9 1",
    "abc -1 2",
    "abc 3 1",
    "abc 0 0 0",
    "{a {} b} abc",
    "{{} x} abc",
    "{a b {} y} abc",
    "-var",
    "abc -var nov",
    "abc 1 -var nov",
    "abc b -var nov",
    "999 nov",
    "-99999 nov",
    "99999 -1 nov",
    "1e999 nov -1e999",
    "abc 5 -indent 9",
    "a b c d e f g h",
    "{nosuch x} {nosuch y}",
    "0 {nosuch x}",
    "-nocase {a} abc",
    "-glob abc a b",
    "{$nov}",
    "{a $nov} x",
    "abc %d nov",
    "{%q %d} 1",
    "99 nov x",
};

const char *const kFixture =
    "set s old; set e {}; set arr(1) x; const k 5; stack create st 4; dict set d a 1; "
    "stack push st x; proc pp {} {ending-probe}";

// Words where commands take a script, holding once the probe ("@"), a
// command that ends its script by exit or stop: the script alone, braced or
// bracketed, first, last or between other words; a condition, a loop's
// parts, a lambda, label and body pairs, an expression, a substitution; the
// fixture's proc pp, which runs it.
const char *const kEndingShapes[] = {
    "@",
    "pp",
    "{@}",
    "{[@]}",
    "{a[@]b}",
    "{[@] + 1}",
    "x {@}",
    "1 {@}",
    "{1} {@}",
    "{[@]} {}",
    "0 {} else {@}",
    "1 {@} {}",
    "a {a {@}}",
    "a a {@}",
    "-eval 1 {{[@]} {}}",
    "{@} {1} {} {}",
    "{} {[@]} {} {}",
    "{} {1} {@} {}",
    "{@} while {0}",
    "{} while {[@]}",
    "x {1 2} {@}",
    "i 0 2 {@}",
    "{p q} {a 1} {@}",
    "{{a} {@}} 1",
    "{x {@}} {1 2}",
    "{a {@}}",
    "10 5 {@}",
    "a = {[@] + 1}",
    "a b += {[@]}",
    "{e = [@]}",
    "d {@}",
    "d -unset {@}",
    "arr v {@}",
    "st v {@}",
    "{@} x",
};
const char kProbe[] = "ending-probe";

// Commands that take an ending code by design: catch, cmdcount and is_mod
// every code (they hand it to the script), try a stop, and a child
// interpreter its own exit (its table has no probe).
bool takes_endings(const std::string &head) {
    return head == "catch" || head == "cmdcount" || head == "is_mod" || head == "try" || head == "interp";
}

// Ensembles: each subcommand is tried with every shape.
struct Ensemble {
    const char *name;
    const char *subcommands;
};
const Ensemble kEnsembles[] = {
    {"string", "tolower isempty toupper length trim trimleft trimright totitle initcaps is_alpha "
               "is_alnum repeat reverse equal index left right mids match slice map to_wchar toarray "
               "replace range bogus"},
    {"dict", "create set unset lappend append exists size clear walk debug info with get filter item "
             "keys values for map merge remove replace bogus"},
    {"array", "dim item find set setint append blank create is_set get names size trim sort list "
              "foreach statistics unset swap walk bogus"},
    {"struct", "create unset size elements set item clear copy setb ofaddressb dump bogus"},
    {"stack", "create push pop clear peek is_empty size count list listr item foreach unset bogus"},
    {"store", "add get peek length exists list clear bogus"},
    {"binary", "tohex fromhex update length set memcpy bogus"},
    {"clock", "clicks seconds milliseconds format scan split bogus"},
    {"info", "exists commands procs level frame body args argcount default vars globals locals bogus"},
};

// Reports seen in the case now running, and those made at the nesting its
// command runs at (eval of one line: 1). A report from a script the command
// ran comes deeper; the command may catch that one.
int g_reports = 0, g_direct = 0;

int note_report(zemloInterp *, int, char **, void *) {
    g_reports++;
    if (evalx::g_eval_depth == 1) g_direct++;
    return 0;
}

// The code the probe ends its script with, and its runs in the case.
int g_probe_code = ZEMLO_EXIT, g_probe_runs = 0;
const char kProbeValue[] = "7";

int ending_probe(zemloInterp *interp, int, char **, void *) {
    g_probe_runs++;
    zemloSetResult(interp, kProbeValue, 0);
    return g_probe_code;
}

// The case now running, for a report of a crash or a hang.
char g_case[512];

void say_case(const char *what) {
    const char *parts[] = {"command_failures: ", what, " in: ", g_case, "\n"};
    for (const char *p : parts) {
        ssize_t n = write(2, p, strlen(p));
        (void)n;
    }
}

void on_signal(int sig) {
    say_case(sig == SIGALRM ? "no end" : "crash");
    signal(sig, SIG_DFL);
    raise(sig);
}

void on_sanitizer_death() { say_case("sanitizer report"); }

}  // namespace

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

struct Outcome {
    int code;
    int reports;
    int direct;
    int probe_runs;
    std::string result;
};

Outcome run_case(const std::string &line) {
    snprintf(g_case, sizeof g_case, "%s", line.c_str());
    zemloInterp in{};
    zemloInitInterp(&in);
    zemloRegisterCommands(&in, 0);
    opt_autoexec = 0;
    char empty[] = "", name[] = "command_failures.zem";
    char *argv[] = {empty, name};
    zemloSetStartupVars(&in, 2, argv);
    zemloRegisterCommand(&in, "on_error", note_report, nullptr, 0);
    zemloRegisterCommand(&in, kProbe, ending_probe, nullptr, 0);
    fuzz_begin_input(kStepBudget, 10.0);
    zemloEval(&in, kFixture, 0);
    g_reports = g_direct = g_probe_runs = 0;
    alarm(kPatience);
    int code = 1;
    try {
        code = zemloEval(&in, line.c_str(), 0);
    } catch (...) {
        // Reported where it was caught; the case fails as a command would.
    }
    alarm(0);
    Outcome o{code, g_reports, g_direct, g_probe_runs, zemloResultText(&in)};
    // Process-wide states a case may leave behind.
    zemlo_single_step = 0;
    zemlo_report_mute = 0;
    zemloFreeInterp(&in);
    return o;
}

std::vector<std::string> words_of(const char *text) {
    std::vector<std::string> out;
    std::string w;
    for (const char *p = text;; p++) {
        if (*p && *p != ' ') {
            w += *p;
            continue;
        }
        if (!w.empty()) out.push_back(w);
        w.clear();
        if (!*p) return out;
    }
}

std::vector<std::string> command_names() {
    zemloInterp in{};
    zemloInitInterp(&in);
    zemloRegisterCommands(&in, 0);
    std::vector<std::string> names;
    for (int i = 0; i < in.count; i++) names.push_back(in.commands[i].name);
    zemloFreeInterp(&in);
    return names;
}

// The commands (or "ensemble subcommand" heads) to try.
std::vector<std::string> heads() {
    std::vector<std::string> out = command_names();
    for (const Ensemble &e : kEnsembles)
        for (const std::string &sub : words_of(e.subcommands)) out.push_back(std::string(e.name) + " " + sub);
    return out;
}

std::string with_probe(const char *shape) {
    std::string out;
    for (const char *p = shape; *p; p++) out += *p == '@' ? std::string(kProbe) : std::string(1, *p);
    return out;
}

// What is wrong with a case whose words held a script ending with code, or "".
std::string ending_fault(const Outcome &o, int code) {
    if (o.probe_runs == 0) return "";
    if (o.probe_runs > 1) return "went on after a script of its own ended with " + std::to_string(code);
    if (o.code != code) return "ran a script that ended with " + std::to_string(code) + ", yet code " + std::to_string(o.code);
    if (code == ZEMLO_EXIT && o.result != kProbeValue) return "lost the exit's value (result '" + o.result + "')";
    return "";
}

// One case whose words hold a script ending with code: whether the probe
// ran, and a fault counted and shown.
bool ending_case(const std::string &line, int code, long *cases, long *faults) {
    g_probe_code = code;
    const Outcome o = run_case(line);
    (*cases)++;
    const std::string fault = ending_fault(o, code);
    if (!fault.empty()) {
        (*faults)++;
        fprintf(stderr, "%s: %s\n", fault.c_str(), line.c_str());
    }
    return o.probe_runs > 0;
}

// Every head with every ending shape, for exit and, where the script ran,
// for stop; the count of faults.
long check_endings(const std::vector<std::string> &all, long *cases) {
    long faults = 0;
    for (const std::string &head : all) {
        if (takes_endings(head)) continue;
        for (const char *shape : kEndingShapes) {
            const std::string line = head + " " + with_probe(shape);
            if (ending_case(line, ZEMLO_EXIT, cases, &faults)) ending_case(line, ZEMLO_STOP, cases, &faults);
        }
    }
    return faults;
}

}  // namespace

int main(int argc, char **argv) {
    const bool verbose = argc > 1 && strcmp(argv[1], "-v") == 0;
    if (!fuzz_sandbox_active()) return 2;
    // What the commands print is not looked at; they read no input.
    if (!freopen("/dev/null", "r", stdin) || !freopen("/dev/null", "w", stdout)) return 2;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM}) signal(sig, on_signal);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(on_sanitizer_death);

    long cases = 0, failures = 0;
    std::set<std::string> reported;
    const std::vector<std::string> all = heads();
    for (const std::string &head : all) {
        for (const char *shape : kShapes) {
            std::string line = *shape ? head + " " + shape : head;
            Outcome o = run_case(line);
            cases++;
            if (o.direct) reported.insert(head);
            if (o.direct && o.code == 0) {
                failures++;
                fprintf(stderr, "reported %d time(s), yet code 0: %s\n", o.direct, line.c_str());
            }
        }
    }
    fprintf(stderr, "command_failures: %ld cases over %zu commands and subcommands, %zu of them reported; %ld "
                    "reported and passed as success\n",
            cases, all.size(), reported.size(), failures);
    long ending_cases = 0;
    const long ending_faults = check_endings(all, &ending_cases);
    fprintf(stderr, "command_failures: %ld cases with a script ending by exit or stop; %ld passed it over\n",
            ending_cases, ending_faults);
    failures += ending_faults;
    if (verbose)
        for (const std::string &head : all)
            if (!reported.count(head)) fprintf(stderr, "  no shape made '%s' report\n", head.c_str());
    return failures ? 1 : 0;
}
