/*
 * Answers whether the process has raised rights, starts the program again through a launcher when
 * it lacks them, and turns an account name into an identifier text. The platform helpers do the
 * lookups; the code here maps their results to the -1/0 and 1/0 conventions.
 */
#include "incw/accounts.h"

#include <stdlib.h>
#include <string.h>

#include "platform/child_process.h"
#include "platform/host_info.h"
#include "platform/privileges.h"
#include "platform/process_path.h"

int is_elevated() { return privileges_elevated() ? -1 : 0; }

int is_admin() { return privileges_admin() ? -1 : 0; }

// Copying starts at index 1 because program takes the place of argv[0]. Dropped empty arguments
// shift later ones down: "a", "", "b" arrive as "a", "b".
std::vector<std::string> elevated_command(const std::string &launcher, const std::string &program, int argc,
                                          char **argv) {
    std::vector<std::string> args = {launcher, program};
    for (int i = 1; argv && i < argc; i++)
        if (argv[i] && *argv[i]) args.push_back(argv[i]);
    return args;
}

int run_elevated(console_window, int argc, char **argv) {
    reset_text_attr();
    if (is_elevated()) return 1;
    const std::string launcher = privileges_launcher(), self = os_exe_path();
    if (launcher.empty() || self.empty()) return 0;
    // Each argument stays one argument: nothing is quoted, so nothing in one
    // can end it early or add another.
    ChildProcess child;
    std::string error;
    return child_launch(elevated_command(launcher, self, argc, argv), CHILD_OUTPUT_INHERIT, false, &child, &error)
               ? 1
               : 0;
}

// User id 1000 gives "S-1-22-1-1000". The caller frees the copy.
char *get_account_sid(const char *account) {
    unsigned id = 0;
    if (!account || !os_account_id(account, &id)) return nullptr;
    const std::string sid = "S-1-22-1-" + std::to_string(id);
    return strdup(sid.c_str());
}
