// The account the program runs under: its rights, a relaunch with raised
// rights, and the identifier text of an account. Truth values are -1 (true)
// and 0.
#pragma once

#include <string>
#include <vector>

#include "incw/console.h"

// -1 when the process runs with the administrator's rights (effective user
// root), else 0.
int is_elevated();
// -1 when the account is an administrator (root, or a member of the sudo or
// wheel group), else 0.
int is_admin();
// Starts this program again with raised rights, argv[1] .. argv[argc - 1]
// (empty ones left out) as its arguments, each one argument whatever it
// holds. 1 when the process is elevated already (nothing is started) or the
// new one was started, 0 when it could not be. This process goes on.
int run_elevated(console_window owner, int argc, char **argv);
// The argument vector run_elevated starts: the launcher, the program, the
// arguments.
std::vector<std::string> elevated_command(const std::string &launcher, const std::string &program, int argc,
                                          char **argv);
// The account's identifier text (S-1-22-1-UID, the identifiers of Unix
// users), as a new heap string; NULL when there is no such account.
char *get_account_sid(const char *account);
