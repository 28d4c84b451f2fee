// What keeps fuzz inputs harmless to the machine and finite. Commands that
// reach outside the process (programs, files and folders, the network, the
// keyboard, dialogs and sound, waits on the clock, process-wide settings,
// plug-in code) are never registered in any interpreter of the fuzz process,
// whoever makes it: the fuzz target, the preprocessor's #if interpreter or
// `interp`. Every other built-in command counts against a budget of steps per
// input; once it is spent, each command fails at once.
#pragma once

// True for a name withheld from every interpreter.
bool fuzz_command_denied(const char *name);

// Starts the step budget of the next input.
void fuzz_begin_input(long step_budget);

// True when the registration filter is in effect; false (with a message on
// standard error) when the program was linked without it, so that no input
// may run.
bool fuzz_sandbox_active();
