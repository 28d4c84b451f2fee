// The trace log writer, and the masking that keeps passwords out of it.
#include "engine/trace_log.h"

#include <string.h>
#include <time.h>

#include <string>

#include "incw/fileio.h"

namespace {

// Commands whose options take a password as their next word.
struct PasswordOption {
    const char *command;
    const char *option;
};
const PasswordOption kPasswordOptions[] = {{"http", "-p"}};

char kMask[] = "********";

const char *bare(const char *name) {
    return (name && name[0] == ':' && name[1] == ':') ? name + 2 : (name ? name : "");
}

// The option of the command that argv names, also under an alias (the
// same handler and data), or NULL.
const char *password_option(zemloInterp *interp, const zemloCmd *cmd, const char *name) {
    for (const PasswordOption &p : kPasswordOptions) {
        if (strcmp(bare(name), p.command) == 0) return p.option;
        zemloCmd *c = zemloGetCommand(interp, p.command);
        if (c && cmd && c->handler == cmd->handler && c->privdata == cmd->privdata) return p.option;
    }
    return nullptr;
}

std::string local_stamp() {
    time_t now = time(nullptr);
    struct tm parts;
    char buf[32] = "";
    if (localtime_r(&now, &parts)) strftime(buf, sizeof buf, "%Y-%m-%d@%H:%M:%S", &parts);
    return buf;
}

}  // namespace

void trace_log_mask_words(zemloInterp *interp, const zemloCmd *cmd, int argc, char **argv,
                          char **out) {
    for (int i = 0; i < argc; i++) out[i] = argv[i];
    out[argc] = nullptr;
    const char *option = argc > 0 ? password_option(interp, cmd, argv[0]) : nullptr;
    if (!option) return;
    for (int i = 1; i + 1 < argc; i++)
        if (argv[i] && strcmp(argv[i], option) == 0) out[i + 1] = kMask;
}

void trace_log_write(const char *file, char **items, int count) {
    if (!file || !items || count <= 0) return;
    std::string line = "\"" + local_stamp() + "\",";
    for (int i = 0; i < count; i++) {
        line += '"';
        if (items[i]) line += items[i];
        line += (i + 1 < count) ? "\"," : "\"";
    }
    line += "\r\n";
    write_file(file, line.c_str(), line.size(), 0);
}
