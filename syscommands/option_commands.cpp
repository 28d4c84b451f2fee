// `option` and `autoexec`: the option table, setting, one saved level per
// option, and re-reading the settings file.
#include <stdio.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "incw/console.h"
#include "incw/ini_reader.h"
#include "syscommands/options.h"

namespace {

// One saved value per option; filled from the live values on the first
// `option` call, so a pop before any push gives back those values.
struct SavedOptions {
    // The widths have to match the live options: push_pop_on_off binds the option and its copy to
    // one type T, so a differing width does not compile.
    int16_t autoexec, escape, flow_uses_eval, preprocessor;
    int32_t console_echo, stacktrace, breakpoint;
};
SavedOptions saved;
bool saved_filled = false;

// The values are taken at the first `option` call and not at start-up, so an earlier `autoexec on`
// is what a first `option autoexec pop` gives back.
void fill_saved_once() {
    if (saved_filled) return;
    saved_filled = true;
    // Filled by position, so this order must follow the order of the fields in SavedOptions.
    saved = {opt_autoexec, opt_escape, opt_flow_uses_eval, opt_preprocessor,
             opt_console_echo, opt_stacktrace, opt_breakpoint};
}

// Which of the action words appeared after the option name.
struct Actions {
    bool on = false, off = false, push = false, pop = false, reset = false;
};

// Collects flags instead of acting at once, so the order in which the words were typed has no
// effect; apply fixes the order. Case is ignored and unknown words are skipped without an error.
Actions scan_actions(int argc, char **argv) {
    Actions a;
    for (int i = 2; i < argc; i++) {
        const char *w = argv[i] ? argv[i] : "";
        if (zemlo_stricmp(w, "on") == 0) a.on = true;
        else if (zemlo_stricmp(w, "off") == 0) a.off = true;
        else if (zemlo_stricmp(w, "push") == 0) a.push = true;
        else if (zemlo_stricmp(w, "pop") == 0) a.pop = true;
        else if (zemlo_stricmp(w, "reset") == 0) a.reset = true;
    }
    return a;
}

// A [Config] key of the settings file; the value changes only when found.
template <typename T>
void read_key(const char *key, T &value) {
    // Read through a 32-bit variable because several options are only 16 bits wide; handing their
    // address to the reader directly would not fit its pointer type.
    int32_t v = 0;
    if (ini_read_bool(interp_settings_path, "Config", key, &v)) value = static_cast<T>(v);
}

// Saving or restoring comes before switching, so `push off` on an option that is 1 stores 1 and
// leaves 0, and a later `pop` brings the 1 back. Push wins over pop and on wins over off. There is
// a single copy: a second push overwrites it, and a pop leaves it in place for the next pop.
template <typename T>
void push_pop_on_off(const Actions &a, T &value, T &copy) {
    if (a.push) copy = value;
    else if (a.pop) value = copy;
    if (a.on) value = 1;
    else if (a.off) value = 0;
}

const char *on_off(long v) { return v ? "on" : "off"; }

void print_table() {
    console_printf("Option Settings:\r\n\r\n");
    console_printf("Subcommand    Arg  Comment\r\n");
    console_printf("%s\n", std::string(75, '-').c_str());
    console_printf("autoexec      %3s: Autoexec unknown (disables CLI C-like escapes if ON)\r\n",
                   on_off(opt_autoexec));
    console_printf("echo          %3s: Echo command and error results\r\n", on_off(opt_console_echo));
    console_printf("escape        %3s: C-like escapes. (Disabled in CLI by autoexec ON)\r\n",
                   on_off(opt_escape));
    // The variable holds the opposite of what the row shows: a set opt_flow_uses_eval prints as
    // "off".
    console_printf("expression    %3s: Flow control uses %s\r\n", opt_flow_uses_eval ? "off" : "on",
                   opt_flow_uses_eval ? "[eval]" : "[expr]");
    console_printf("preprocessor  %3s: Macro preprocessor\r\n", on_off(opt_preprocessor));
    console_printf("stacktrace    %3s: Debug stack trace\r\n", on_off(opt_stacktrace));
    console_printf("breakpoint    %3s: Debugging Breakpoints\r\n", on_off(opt_breakpoint));
}

// Applies the action words to the named option; false for an unknown name.
// `state` receives the option's state as `option NAME` reports it.
bool apply(const char *name, const Actions &a, bool *state) {
    // Here reset excludes the other actions: `reset on` only re-reads the key, and if the key is
    // absent the option keeps its value.
    if (zemlo_stricmp(name, "autoexec") == 0) {
        if (a.reset) read_key("AutoExec", opt_autoexec);
        else push_pop_on_off(a, opt_autoexec, saved.autoexec);
        *state = opt_autoexec != 0;
    } else if (zemlo_stricmp(name, "echo") == 0) {
        if (a.reset) {
            read_key("ConsoleEcho", opt_console_echo);
            read_key("Verbose", opt_verbose);
        } else {
            if (a.push) saved.console_echo = opt_console_echo;
            else if (a.pop) opt_console_echo = saved.console_echo;
            // The one option name stands for two variables, and it is reported as on only when
            // both are exactly 1.
            if (a.on) opt_console_echo = 1, opt_verbose = 1;
            else if (a.off) opt_console_echo = 0, opt_verbose = 0;
        }
        *state = opt_console_echo == 1 && opt_verbose == 1;
    } else if (zemlo_stricmp(name, "escape") == 0) {
        if (a.reset) {
            read_key("BackslashEscapes", opt_escape);
            if (opt_escape == 1) opt_autoexec = 0;
        } else {
            push_pop_on_off(a, opt_escape, saved.escape);
            // Tests the word and not the value: `on` clears autoexec, while a pop that brings back
            // 1 leaves autoexec as it is.
            if (a.on) opt_autoexec = 0;
        }
        *state = opt_escape != 0;
    } else if (zemlo_stricmp(name, "expression") == 0) {
        if (a.reset) {
            // Seeded with the current setting in the key's own sense, so a missing key changes
            // nothing: eval 1 gives 0 here, stays 0, and is turned back into 1. A key that reads 1
            // ends as eval 0.
            int16_t uses_expression = !opt_flow_uses_eval;
            read_key("FlowControlUsesExpression", uses_expression);
            opt_flow_uses_eval = !uses_expression;
        } else {
            // Written out instead of using push_pop_on_off because `on` has to store 0 here. The
            // saved copy keeps the raw variable, not the inverted state.
            if (a.push) saved.flow_uses_eval = opt_flow_uses_eval;
            else if (a.pop) opt_flow_uses_eval = saved.flow_uses_eval;
            if (a.on) opt_flow_uses_eval = 0;
            else if (a.off) opt_flow_uses_eval = 1;
        }
        *state = opt_flow_uses_eval == 0;
    } else if (zemlo_stricmp(name, "preprocessor") == 0) {
        if (a.reset) {
            read_key("EnablePreprocessor", opt_preprocessor);
            // Unlike for most options, on and off still apply after a reset, so `reset off` ends
            // at 0. Push and pop are left out of this copy and have no effect then.
            Actions only_on_off;
            only_on_off.on = a.on;
            only_on_off.off = a.off;
            push_pop_on_off(only_on_off, opt_preprocessor, saved.preprocessor);
        } else {
            push_pop_on_off(a, opt_preprocessor, saved.preprocessor);
        }
        *state = opt_preprocessor != 0;
    } else if (zemlo_stricmp(name, "stacktrace") == 0) {
        if (a.reset) read_key("StackTrace", opt_stacktrace);
        else push_pop_on_off(a, opt_stacktrace, saved.stacktrace);
        *state = opt_stacktrace != 0;
    } else if (zemlo_stricmp(name, "breakpoint") == 0) {
        // Reset means 1 here, with no key read from the settings file. On and off are tested
        // separately afterwards and so override it.
        if (a.reset) opt_breakpoint = 1;
        else if (a.push) saved.breakpoint = opt_breakpoint;
        else if (a.pop) opt_breakpoint = saved.breakpoint;
        if (a.on) opt_breakpoint = 1;
        else if (a.off) opt_breakpoint = 0;
        // Runs on each visit to this branch, so even a plain `option breakpoint` sets echo and
        // stacktrace while breakpoint is 1. Switching breakpoint off does not put those two back.
        if (opt_breakpoint == 1) opt_console_echo = 1, opt_stacktrace = 1;
        *state = opt_breakpoint != 0;
    } else {
        return false;
    }
    return true;
}

}  // namespace

int zemloCommandOption(zemloInterp *interp, int argc, char **argv, void *) {
    // Must come before apply, which may pop from the saved values.
    fill_saved_once();
    console_open(0);
    if (argc < 2) {
        print_table();
        return 0;
    }
    const char *name = argv[1] ? argv[1] : "";
    bool state = false;
    if (!apply(name, scan_actions(argc, argv), &state)) {
        // The name comes from the script, so the finished message is passed as an argument to
        // "%s"; as a format, a percent sign in it would be interpreted.
        std::string msg = std::string(argv[0] ? argv[0] : "option") + ": Unknown option '" + name + "'\r\n";
        zemloReportError(interp, "%s", msg.c_str());
        zemloSetResult(interp, msg.c_str(), -1);
        return 1;
    }
    // The state becomes the result only when no word follows the name; after an action word this
    // function sets no result.
    if (argc == 2) zemloSetResult(interp, state ? "ON" : "OFF", -1);
    return 0;
}

// With one word, anything other than "on" counts as off. Off also reloads the escape option from
// the settings file, since `option escape` and autoexec affect each other; a missing key leaves it
// alone. With any other number of words the state is just printed, not returned as a result.
int zemloCommandAutoexec(zemloInterp *, int argc, char **argv, void *) {
    if (argc == 2) {
        if (zemlo_stricmp(argv[1] ? argv[1] : "", "on") == 0) {
            opt_autoexec = 1;
        } else {
            opt_autoexec = 0;
            read_key("BackslashEscapes", opt_escape);
        }
        return 0;
    }
    printf("Autoexec is %s", opt_autoexec ? "ON\r\n" : "OFF\r\n");
    return 0;
}
