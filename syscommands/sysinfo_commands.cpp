// hostname (and the network fields of info), functions, username, getsid,
// mem_used, get_win_error and win_error.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/expr/mathfunc_table.h"
#include "incw/accounts.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/netinfo.h"
#include "incw/numsyntax.h"
#include "incw/procmem.h"
#include "incw/texttest.h"
#include "incw/win_error_text.h"
#include "platform/host_info.h"
#include "platform/last_error.h"
#include "syscommands/date_text.h"
#include "syscommands/sysinfo.h"

namespace {

// Answers small questions about the machine and the process: host name, network adapter count,
// math function names, user name, account SID, memory use and the last system error. Each handler
// asks a helper for the value and puts it into the interpreter's result as text. Handlers return 0
// on success and 1 when a query fails; too few words end in the arity error. hostname alone picks
// its answer by the name it was called under, argv[0]. No state is kept here; the last error code
// lives behind the platform calls.
int set_text(zemloInterp *interp, const std::string &text) {
    zemloSetResult(interp, text.c_str(), 0);
    return 0;
}

// Skips a leading "::", so "::hostname" and "hostname" select the same field. The pointer returned
// reaches into the argument and lives only as long as it does; null gives "".
const char *bare(const char *name) {
    if (!name) return "";
    return (name[0] == ':' && name[1] == ':') ? name + 2 : name;
}

}  // namespace

int zemloCommandHostname(zemloInterp *interp, int argc, char **argv, void *) {
    const char *field = bare(argv[0]);
    int adapter = argc > 1 ? crt_atoi(argv[1]) : 0;
    // The adapter number shows only in the failure report below; neither of the two fields depends
    // on it.
    if (adapter > adapter_count()) adapter = adapter_count();
    if (equal_nocase(field, "adapter_count")) return set_text(interp, std::to_string(adapter_count()));
    if (equal_nocase(field, "hostname")) {
        std::string name = os_host_name();
        // The environment is only a fallback for an empty platform answer. When both are missing,
        // the result is an empty text and the command still succeeds.
        if (name.empty() && getenv("COMPUTERNAME")) name = getenv("COMPUTERNAME");
        return set_text(interp, name);
    }
    zemloReportError(interp, "info %s: Failed for adapter #%i at level %i in %s\r\n", field, adapter + 1,
                     dates::level(interp), zemloProcName(interp));
    return 1;
}

int zemloCommandFunctions(zemloInterp *interp, int argc, char **argv, void *) {
    const char *pattern = argc > 1 && argv[1] ? argv[1] : "";
    std::string names;
    for (int i = 0; i < ZEMLO_MATH_FUNCTION_COUNT; i++) {
        const char *name = zemloMathFunctionNames[i];
        // The last argument 1 makes the match ignore case. An empty pattern skips the test, so
        // every name is listed.
        if (*pattern && !wildcard_match(name, pattern, 1)) continue;
        if (!names.empty()) names += ' ';
        names += name;
    }
    if (!names.empty()) set_text(interp, names);
    return 0;
}

int zemloCommandUsername(zemloInterp *interp, int, char **, void *) {
    // The name must fit the 25-byte buffer the logon-name query is given.
    const std::string name = os_user_name();
    // 24 bytes and the closing null just fill the buffer. An empty or longer name fails with code
    // 1 and no message, never with a shortened name.
    if (name.empty() || name.size() > 24) return 1;
    return set_text(interp, name);
}

int zemloCommandGetsid(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // The SID text is heap memory owned here, so it is freed once the result has been set; the
    // failure path has nothing to free.
    char *sid = get_account_sid(argv[1]);
    if (!sid) {
        set_text(interp, "");
        zemloReportError(interp, "%s: Failed at level %i in %s\r\n", argv[0], dates::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    set_text(interp, sid);
    free(sid);
    return 0;
}

int zemloCommandMemUsed(zemloInterp *interp, int argc, char **argv, void *) {
    bool working_set = false;
    for (int i = 1; i < argc; i++)
        if (argv[i] && !strcmp(argv[i], "-ws")) working_set = true;
    long pid = argc > 1 ? crt_atol(argv[1]) : 0;
    // Without this, the cast to unsigned below would turn -1 into 4294967295. The process id
    // counts only when -ws is absent.
    if (pid < 0) pid = 0;
    const long long value = working_set ? private_working_set(0) : process_memory_used(static_cast<unsigned>(pid));
    return set_text(interp, std::to_string(value));
}

int zemloCommandGetWinError(zemloInterp *interp, int, char **, void *) {
    return set_text(interp, std::to_string(os_last_error()));
}

int zemloCommandWinError(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *word = argv[1] ? argv[1] : "";
    if (!strcmp(word, "clear")) {
        os_clear_last_error();
        return 0;
    }
    // A code gives its message text (0: the last error's).
    if (is_integer(word)) {
        // A word that is neither "clear" nor an integer is passed over with code 0. The text
        // belongs to this function and may be null, which free accepts.
        char *text = win_error_text(crt_atoi(word));
        if (text) set_text(interp, text);
        free(text);
    }
    return 0;
}
