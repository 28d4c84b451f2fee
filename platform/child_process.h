// Starting other programs. A child gets an argument vector (no shell unless
// the caller names one) and this process's environment as it stands. Exit
// codes are the child's own; a child ended by a signal counts as 128 plus
// the signal.
#pragma once

#include <string>
#include <vector>

// The shell that runs command lines: $COMSPEC when it names an executable
// POSIX shell (sh, bash, dash, ksh, mksh, zsh, ash, yash, posh), else /bin/sh.
std::string child_shell();

// The file of a program: a name holding "/" as it is, else the first
// executable of that name along PATH (empty entries are skipped, so the
// current folder is searched only when PATH names it). Empty when none.
std::string child_find_program(const std::string &name);

// Runs argv[0] (searched along PATH when it holds no "/") with this
// process's standard handles and waits for it: its exit code, or -1 (with
// *error_text) when it could not be started.
int child_run(const std::vector<std::string> &argv, std::string *error_text);

enum ChildOutput {
    CHILD_OUTPUT_INHERIT,  // this process's standard output and error
    CHILD_OUTPUT_PIPE,     // standard output and error into one pipe
    CHILD_OUTPUT_DISCARD,  // standard output and error go nowhere
};

struct ChildProcess {
    int output = -1;  // read end of the output pipe; -1 when there is none
};

// Starts argv without waiting for it; the system reaps it when it ends, so it
// never lingers as a zombie. With `own_group` it runs in a process group of
// its own, out of reach of the terminal's interrupt key. False (with
// *error_text) when the program could not be started.
bool child_launch(const std::vector<std::string> &argv, ChildOutput output, bool own_group,
                  ChildProcess *child, std::string *error_text);
// Reads up to n bytes of the child's output: the count, 0 at its end, -1 on error.
long child_read_output(ChildProcess *child, char *buf, unsigned long n);
void child_close_output(ChildProcess *child);

// While one of these lives, the terminal's interrupt and quit keys end the
// children in the foreground but not this process.
struct ChildForeground {
    ChildForeground();
    ~ChildForeground();
    ChildForeground(const ChildForeground &) = delete;
    ChildForeground &operator=(const ChildForeground &) = delete;
};
