// What keeps fuzz inputs harmless to the machine and finite. Commands that
// reach outside the process (programs, files and folders, the network, the
// keyboard, dialogs and sound, waits on the clock, plug-in code; and output
// as long as asked) are never registered in any interpreter of the fuzz process,
// whoever makes it: the fuzz target, the preprocessor's #if interpreter or
// `interp`. Every other built-in command, and every script run (a loop's
// empty body too), counts against a budget of steps and of processor time
// per input; once either is spent, each fails at once, so that only a single
// step that runs on and on outlives the input's patience.
#pragma once

struct zemloInterp;

// True for a name withheld from every interpreter.
bool fuzz_command_denied(const char *name);

// Takes one step; true (with the reason as interp's result) when the budgets
// are spent and the step must fail.
bool fuzz_budget_spent(zemloInterp *interp);

// Gives interp's operator commands that expression plans run themselves back
// their own handlers, without the counting one: a plan is made only for
// those, and a check of its replay needs one.
void fuzz_plain_operators(zemloInterp *interp);

// Starts the budgets of the next input.
void fuzz_begin_input(long step_budget, double cpu_seconds);

// True when the registration filter is in effect; false (with a message on
// standard error) when the program was linked without it, so that no input
// may run.
bool fuzz_sandbox_active();
