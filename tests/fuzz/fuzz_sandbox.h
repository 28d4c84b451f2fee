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

// The steps the input may still take.
long fuzz_steps_left();
// Lets the input take at least steps more, unless its time is spent: a
// check that compares two runs of one text gives the second the steps the
// first took, so that the budget does not cut one of them short.
void fuzz_grant_steps(long steps);
// True once the input's processor time is spent (every step fails then).
bool fuzz_time_spent();

// True when the registration filter is in effect; false (with a message on
// standard error) when the program was linked without it, so that no input
// may run.
bool fuzz_sandbox_active();
