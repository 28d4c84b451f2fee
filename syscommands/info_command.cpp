// info: questions about the interpreter, the system and the network.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/cli.h"
#include "engine/core/errors.h"
#include "engine/eval/escapes.h"
#include "engine/plugin.h"
#include "engine/vars/variables.h"
#include "incw/filequery.h"
#include "incw/guid.h"
#include "incw/heapstr.h"
#include "incw/paths.h"
#include "platform/host_info.h"
#include "platform/memory_status.h"
#include "syscommands/date_text.h"
#include "syscommands/info_frames.h"
#include "syscommands/processes.h"
#include "syscommands/sysinfo.h"

namespace {

// Returns code 0, so that a handler can set its answer and return in one statement.
int set_text(zemloInterp *interp, const std::string &text) {
    zemloSetResult(interp, text.c_str(), 0);
    return 0;
}

// Runs a handler of this family under another command name.
int call_as(zemloInterp *interp, zemloCmdFunc handler, const char *name, int argc, char **argv) {
    // Two extra slots: one for the name in front, one left NULL by calloc to end the list. The
    // words themselves are borrowed, so only the array is freed.
    char **words = static_cast<char **>(calloc(static_cast<size_t>(argc) + 2, sizeof(char *)));
    if (!words) return 1;
    // name may be a string literal, so the handler must not write through words[0].
    words[0] = const_cast<char *>(name);
    for (int i = 0; i < argc; i++) words[i + 1] = argv[i];
    const int code = handler(interp, argc + 1, words, nullptr);
    free(words);
    return code;
}

// NULL for a missing variable as well as an empty one. The text is the variable's own and is not
// for the caller to free.
const char *exe_name(zemloInterp *interp) {
    zemloVar *v = zemloGetVar(interp, "exe_name", 0);
    return v && zemloVarText(v) && *zemloVarText(v) ? zemloVarText(v) : nullptr;
}

std::string summary(zemloInterp *interp) {
    std::string text = "Tcl Version\t1.27\r\n";
    char *version = windows_version_text(0, 0, 0);
    // Without a version text the whole line is left out, as is the executable line below without a
    // name.
    if (version && *version) text += std::string("Windows:\t") + version + "\r\n";
    free(version);
    if (const char *exe = exe_name(interp)) {
        // Unescaping gets a copy so that the variable's text cannot change. The line is built
        // before the copy is freed, as the returned text may lie inside it.
        char *copy = strdup(exe);
        if (copy) text += std::string("Executable:\t") + zemloUnescapeCrLfTab(copy) + "\r\n";
        free(copy);
    }
    char count[32];
    snprintf(count, sizeof count, "Commands:\t%li", static_cast<long>(interp->cmd_counter));
    return text + count + "\r\n";
}

// The seven memory figures, or NULL when name is none of them.
int memory_figure(zemloInterp *interp, int argc, char **argv) {
    // The order must match values below; mempercentfree, at index 6, has no entry there and is
    // worked out instead. These names are compared with case, unlike the other words of info, and
    // a word that is none of them gives -1.
    static const char *const names[] = {"memtotal", "memavail", "memtotalpage", "memavailpage",
                                        "memtotalvirtual", "memavailvirtual", "mempercentfree"};
    int which = -1;
    for (int i = 0; i < 7; i++)
        if (!strcmp(argv[1], names[i])) which = i;
    if (which < 0) return -1;
    OsMemoryStatus m;
    // After a failed query a fresh status replaces whatever may have been partly filled in.
    if (!os_memory_status(&m)) m = OsMemoryStatus();
    const uint64_t values[6] = {m.total_phys, m.avail_phys, m.total_page,
                                m.avail_page, m.total_virtual, m.avail_virtual};
    char buf[64];
    if (which == 6) {
        // The test on total_phys avoids a division by zero. With 2048 available of 8192 the text
        // is "25.00". As this branch comes first, -mb makes no difference to the percentage.
        snprintf(buf, sizeof buf, "%.2f", m.total_phys ? 100.0 * m.avail_phys / m.total_phys : 0.0);
    } else if (argc == 3 && !strcmp(argv[2], "-mb")) {
        // 1572864 bytes give "1.50". Without -mb the figure goes out as whole bytes.
        snprintf(buf, sizeof buf, "%.2f", values[which] / 1048576.0);
    } else {
        snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(values[which]));
    }
    return set_text(interp, buf);
}

std::string disk_letters() {
    std::string text;
    for (char letter = 'A'; letter <= 'Z'; letter++) {
        const char root[4] = {letter, ':', '\\', '\0'};
        const unsigned type = drive_type(root);
        // Only types 2 to 6 count as a disk; a letter of another type is passed over.
        if (type < 2 || type > 6) continue;
        if (!text.empty()) text += ' ';
        text += letter;
    }
    // "{}" is how a list writes an empty element.
    return text.empty() ? "{}" : text;
}

// NULL is treated as empty text. The result is copied into a string so that the allocated text can
// be freed here.
std::string escaped(const char *text) {
    char *e = zemloEscape(text ? text : "");
    std::string out = e ? e : "";
    free(e);
    return out;
}

// The folder of the script that load or run keeps, escaped; "{}" without one.
std::string script_folder() {
    if (!zemloLoadedScript.path[0]) return "{}";
    // Room for the longest path and its NUL. Both start empty, so they are valid texts even if
    // nothing is written to them. escaped returns a string of its own, so nothing points into them
    // after the return.
    char full[PATH_MAX_CHARS + 1] = "", folder[PATH_MAX_CHARS + 1] = "";
    full_path(zemloLoadedScript.path, full);
    return escaped(get_dir_part(full, folder, PATH_MAX_CHARS));
}

// The forms of info with exactly one argument; -1 when the word is none.
int one_argument(zemloInterp *interp, int argc, char **argv) {
    // The tests run in order and the first match returns. Letter case does not matter here, and -1
    // at the end lets zemloCommandInfo report the unknown word.
    const char *w = argv[1];
    auto is = [w](const char *name) { return equal_nocase(w, name); };
    if (is("commands")) return info::command_list(interp, nullptr, false);
    if (is("disks")) return set_text(interp, disk_letters());
    if (is("executablename")) return set_text(interp, exe_name(interp) ? exe_name(interp) : "");
    if (is("vars") || is("locals")) return info::variable_list(interp, false, nullptr, false, false);
    if (is("globals")) return info::variable_list(interp, true, nullptr, false, false);
    if (is("patchlevel")) return set_text(interp, "0");
    // Shown as an unsigned 32-bit number: a counter of -1 would read 4294967295.
    if (is("cmdcount")) return set_text(interp, std::to_string(static_cast<uint32_t>(interp->cmd_counter)));
    if (is("frame") || is("level")) return set_text(interp, std::to_string(dates::level(interp)));
    // With argv + 1 and a count of 1 the handler sees the question word as its own command name
    // and no arguments.
    if (is("is_elevated")) return zemloCommandIsElevated(interp, 1, argv + 1, nullptr);
    if (is("is_networked")) return set_text(interp, os_is_networked() ? "1" : "0");
    if (is("lib")) return set_text(interp, escaped(zemlo_plugin_folder) + "\\lib");
    if (is("winver")) return zemloInfoWinver(interp, argc, argv, nullptr);
    if (is("username")) return zemloCommandUsername(interp, 1, argv + 1, nullptr);
    // The handler behind the network questions gets the word asked for as its command name, hence
    // call_as.
    if (is("adapter_count")) return call_as(interp, zemloCommandHostname, "adapter_count", 0, nullptr);
    if (is("script")) return set_text(interp, escaped(zemloLoadedScript.path));
    if (is("scriptpath")) return set_text(interp, script_folder());
    if (is("tclversion")) return set_text(interp, "1.27");
    if (is("nameofexecutable")) {
        // Without the variable the result is left untouched, whereas executablename sets an empty
        // text in that case.
        zemloVar *v = zemloGetVar(interp, "exe_name", 0);
        return v ? set_text(interp, zemloVarText(v) ? zemloVarText(v) : "") : 0;
    }
    // Headless and without a display server in the core: one monitor.
    if (is("monitorcount")) return set_text(interp, "1");
    if (is("functions")) return zemloCommandFunctions(interp, 1, argv + 1, nullptr);
    if (is("procname")) {
        // Outside a proc, or without any frame, the answer is an empty text.
        const char *p = interp->callframe ? interp->callframe->procname : nullptr;
        return set_text(interp, p ? p : "");
    }
    if (is("guid")) {
        // The text is allocated for this call and freed once the result is set; NULL gives an
        // empty result.
        char *g = make_guid_text();
        set_text(interp, g ? g : "");
        free(g);
        return 0;
    }
    if (is("hostname")) return call_as(interp, zemloCommandHostname, "hostname", 0, nullptr);
    if (is("procs")) return info::command_list(interp, nullptr, true);
    // args needs the name of a proc, so on its own it is a wrong number of words.
    if (is("args")) return zemloArityError(interp, argc, argv);
    if (is("is_dll")) return set_text(interp, "0");
    return -1;
}

bool is_network_field(const char *w) {
    static const char *const fields[] = {
        "adapter_id", "adapter_index", "adapter_name", "adapter_type", "dhcp_enabled", "dhcp_end",
        "dhcp_server", "dhcp_start", "domain", "fmac_address", "gateway", "hostname", "ip_address",
        "mac_address", "netmask", "primary_dns", "primary_wins", "secondary_dns", "secondary_wins"};
    for (const char *f : fields)
        if (equal_nocase(w, f)) return true;
    return false;
}

// The forms of info with two or more arguments; -1 when the word is none.
int more_arguments(zemloInterp *interp, int argc, char **argv) {
    // argv[2] may be read without a test: argc is at least 3 whenever this is called, and NULL
    // words were refused before.
    const char *w = argv[1];
    auto is = [w](const char *name) { return equal_nocase(w, name); };
    if (is("exists")) return info::exists(interp, argc, argv);
    if (is("procs")) return info::command_list(interp, argv[2], true);
    if (is("commands")) return info::command_list(interp, argv[2], false);
    if (is("argcount")) return info::argument_count(interp, argc, argv);
    if (is("winver")) return zemloInfoWinver(interp, argc, argv, nullptr);
    if (is("default")) return info::proc_default(interp, argc, argv);
    if (is("vars") || is("globals") || is("locals")) return info::variable_list_command(interp, argc, argv);
    if (is("args")) return info::proc_args(interp, argc, argv);
    if (is("body")) return info::proc_body(interp, argc, argv);
    if (is("disksize")) {
        // Only the first letter counts, so "C:\\Windows" and "c" both name a drive. An empty word
        // puts the NUL first and gives an empty drive text.
        const char drive[3] = {argv[2][0], ':', '\0'};
        return set_text(interp, std::to_string(static_cast<long long>(disk_total_bytes(drive))));
    }
    if (is("disktype")) {
        const char drive[3] = {argv[2][0], ':', '\0'};
        return set_text(interp, std::to_string(drive_type(drive)));
    }
    // A further word changes nothing for frame, while level with a number goes to level_words
    // below.
    if (is("frame")) return set_text(interp, std::to_string(dates::level(interp)));
    // "info ip_address 0" reaches the handler as "ip_address 0": the name moves to the front and
    // the words after it follow.
    if (is_network_field(w)) return call_as(interp, zemloCommandHostname, w, argc - 2, argv + 2);
    if (is("level")) return info::level_words(interp, argc, argv);
    return -1;
}

}  // namespace

int zemloCommandInfo(zemloInterp *interp, int argc, char **argv, void *) {
    // Refused at the start because the code below compares and indexes the words without testing
    // for NULL.
    for (int i = 0; i < argc; i++)
        if (!argv[i]) return zemloArityError(interp, argc, argv);
    if (argc == 1) return set_text(interp, summary(interp));
    // The question scripts ask most often, as the word is written.
    if (argc == 3 && strcmp(argv[1], "exists") == 0) return info::exists(interp, argc, argv);
    // Three words are let in for "info memtotal -mb", so this stage has to come before the split
    // on argc. Here and below a code of 0 or more is the final answer, and -1 means that the word
    // was not recognised.
    if (argc <= 3) {
        const int code = memory_figure(interp, argc, argv);
        if (code >= 0) return code;
    }
    if (argc == 2) {
        const int code = one_argument(interp, argc, argv);
        if (code >= 0) return code;
        zemloReportError(interp, "%s: Unknown argument '%s' at level %i in %s\r\n", argv[0], argv[1],
                         dates::level(interp), zemloProcName(interp));
        return 1;
    }
    // Reached with two or more words after the command name, once the memory names have been ruled
    // out for a single extra word.
    const int code = more_arguments(interp, argc, argv);
    if (code >= 0) return code;
    zemloReportError(interp, "%s: Bad argument '%s' at level %i in %s\r\n", argv[0], argv[1],
                     dates::level(interp), zemloProcName(interp));
    return 1;
}
