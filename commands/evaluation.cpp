// eval, expand, pipe, K, apply, after and call: running joined words.
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "commands/flow_util.h"
#include "commands/subroutines.h"
#include "engine/core/handler_run.h"
#include "engine/core/value_limits.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/strarray.h"

namespace {

// Builds script text out of argument words and hands it to the evaluator. The commands differ
// mainly in how they join: eval strips outer braces, after adds them around words with blanks, and
// pipe and call join the words as they stand. apply and the procedure case of call skip the text
// and invoke a handler with a word array. In most cases the code and result of the evaluated
// script become the command's own.
bool holds_blank_or_tab(const char *w)
{
    return strchr(w, ' ') || strchr(w, '\t');
}

// Words from `first` on, joined by single blanks, a word holding a blank or
// tab wrapped in braces.
std::string join_braced(int argc, char **argv, int first)
{
    std::string out;
    for (int i = first; i < argc; i++) {
        if (i > first) out += ' ';
        if (holds_blank_or_tab(argv[i])) out += std::string("{") + argv[i] + "}";
        else out += argv[i];
    }
    return out;
}

// Adds no braces, so a word holding blanks falls apart into several when the text is evaluated.
std::string join_plain(int argc, char **argv, int first)
{
    std::string out;
    for (int i = first; i < argc; i++) {
        if (i > first) out += ' ';
        out += argv[i];
    }
    return out;
}

// A word that begins with "{" gives only the inside of its first balanced pair.
std::string braced_inside(const char *w)
{
    // Expects w to start with "{". Depth returns to 0 at the matching close: "{a {b}} c" gives "a
    // {b}" and drops the rest. Without a match the whole word is returned.
    int depth = 0;
    for (size_t i = 0; w[i]; i++) {
        if (w[i] == '{') depth++;
        else if (w[i] == '}' && --depth == 0) return std::string(w + 1, i - 1);
    }
    return w;
}

} // namespace

int zemloCommandEval(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    std::string text;
    for (int i = 1; i < argc; i++) {
        std::string part = argv[i][0] == '{' ? braced_inside(argv[i]) : std::string(argv[i]);
        // Empty parts are skipped so that they add no blanks: "{set x}", "{}" and "5" give "set x
        // 5".
        if (part.empty()) continue;
        if (!text.empty()) text += ' ';
        text += part;
    }
    if (text.empty()) {
        zemloSetResult(interp, "", 0);
        return 0;
    }
    return zemloEval(interp, text.c_str(), 0);
}

int zemloCommandExpand(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    // Only the first argument is read; the {*} prefix goes directly in front of it.
    std::string text = std::string("{*}") + argv[1];
    return zemloEval(interp, text.c_str(), 0);
}

namespace {

std::vector<std::string> split_keep_nonempty(const std::string &s, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Runs one step past the end so the last piece is flushed too. Empty pieces are dropped:
    // "a,,b" gives a and b.
    for (size_t i = 0; i <= s.size(); i++) {
        if (i == s.size() || s[i] == sep) {
            if (i > start) out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

} // namespace

int zemloCommandPipe(zemloInterp *interp, int argc, char **argv, void *)
{
    try {
        // Commas split the joined text wherever they stand, even inside an argument.
        for (const std::string &piece : split_keep_nonempty(join_plain(argc, argv, 1), ',')) {
            std::vector<std::string> words = split_keep_nonempty(piece, ' ');
            if (words.empty()) continue;
            // The previous result becomes the first argument: with result r, the piece "foo a b"
            // runs as "foo r a b". The first piece takes whatever result stood before pipe ran.
            std::string line = words[0] + " " + zemloResultText(interp);
            for (size_t i = 1; i < words.size(); i++) line += " " + words[i];
            while (!line.empty() && line.back() == ' ') line.pop_back();
            int rc = zemloEval(interp, line.c_str(), 0);
            // A nonzero code ends the chain, and the remaining pieces do not run.
            if (rc) return rc;
        }
        return 0;
    } catch (...) {
        zemloPassOnNoMemory();
        zemloReportError(interp, "%s: Exception in expression at level %i in %s\r\n", argv[0],
                         flow::level(interp), zemloProcName(interp));
        return 1;
    }
}

int zemloCommandK(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloSetResult(interp, argv[1], 0);
    return 0;
}

namespace {

// A name no script is likely to use, in the 8-4-4-4-12 pattern of a GUID.
std::string temporary_proc_name()
{
    // Shared by all calls and raised before use, so successive names differ. The first one is
    // 7E11A0B5-5A3E-4C0D-A991-000000000001: the low 48 bits fill the last group, the upper 16
    // alter the first.
    static uint64_t serial = 0;
    serial++;
    char buf[64];
    snprintf(buf, sizeof buf, "%08X-5A3E-4C0D-A991-%012llX", (unsigned)(serial >> 48) ^ 0x7E11A0B5u,
             (unsigned long long)(serial & 0xFFFFFFFFFFFFull));
    return buf;
}

} // namespace

// Defines a temporary procedure from the list {params body ?namespace?}, calls it with the
// remaining arguments and deletes it again.
int zemloCommandApply(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    char **parts = NULL;
    int n = zemloSplitList(argv[1], &parts, NULL, 0, 1);
    if (n != 2 && n != 3) {
        argv_free(&parts, n);
        zemloReportError(interp, "apply: 1st argument must be a list pair ?namespace? at level %i in %s\r\n",
                         flow::level(interp), zemloProcName(interp));
        return 1;
    }
    std::string name = temporary_proc_name();
    if (n == 3) name = std::string(parts[2] ? parts[2] : "") + "::" + name;
    // Copied out because the parts are released on the next line.
    std::string params = parts[0] ? parts[0] : "", body = parts[1] ? parts[1] : "";
    argv_free(&parts, n);

    std::vector<char *> def = {(char *)"proc", (char *)name.c_str(), (char *)params.c_str(),
                               (char *)body.c_str()};
    if (zemloCommandProc(interp, 4, def.data(), NULL)) return 1;
    zemloCmd *cmd = zemloGetCommand(interp, name.c_str());
    int rc = 1;
    if (cmd) {
        std::vector<char *> words;
        words.push_back((char *)name.c_str());
        for (int i = 2; i < argc; i++) words.push_back(argv[i]);
        // Handler and data are read before the call, so nothing depends on cmd once the body has
        // run.
        zemloCmdFunc handler = cmd->handler;
        void *data = cmd->privdata;
        rc = zemloCallHandler(interp, handler, (int)words.size(), words.data(), data);
    }
    // Deleted whatever code the body returned; a failed deletion overrides that code with 1.
    if (!zemloDeleteCommand(interp, name.c_str())) {
        zemloReportError(interp, "apply: Failed to undefine temporary proc %s at level %i in %s\r\n", name.c_str(),
                         flow::level(interp), zemloProcName(interp));
        return 1;
    }
    return rc;
}

int zemloCommandAfter(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 3) return zemloArityError(interp, argc, argv);
    int ms = crt_atoi(argv[1]);
    if (ms < 0) ms = 0;
    std::string text = join_braced(argc, argv, 2);
    // Blocks the calling thread for the whole wait; a negative time was raised to 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return zemloEval(interp, text.c_str(), 0);
}

int zemloCommandCall(zemloInterp *interp, int argc, char **argv, void *)
{
    if (argc < 2) return zemloArityError(interp, argc, argv);
    zemloCmd *cmd = zemloGetCommand(interp, argv[1]);
    if (cmd && cmd->is_proc) {
        zemloCmdFunc handler = cmd->handler;
        void *data = cmd->privdata;
        // The procedure gets its own name as word 0. Any code other than 1 is turned into 0.
        return handler(interp, argc - 1, argv + 1, data) == 1 ? 1 : 0;
    }
    std::string text = join_plain(argc, argv, 1);
    // Happens only when the sole argument is empty, as a second one would add at least a blank.
    if (text.empty()) {
        zemloReportError(interp, "call: Error calling command at level %i in %s\r\n", flow::level(interp),
                         zemloProcName(interp));
        return 1;
    }
    return zemloEval(interp, text.c_str(), 0);
}

