// The command table changed: rename, undef and clearprocs. A proc that is
// running, here or in a calling frame, is never removed or renamed.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/command_table.h"
#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/options.h"
#include "engine/vars/cmd_words.h"
#include "incw/heapstr.h"
#include "incw/texttest.h"

namespace {

// Empty slots in argv are skipped, so a list with NULL entries can be searched.
bool has_word(int argc, char **argv, int from, const char *w) {
    for (int i = from; i < argc; i++)
        if (argv[i] && strcmp(argv[i], w) == 0) return true;
    return false;
}

// Copies of the names in table order (procs only when asked): deleting
// entries moves the table, so nobody walks it while deleting.
std::vector<std::string> table_names(zemloInterp *interp, bool procs_only) {
    // Strings are copied, not pointers kept, so a name stays valid after its entry is gone. The
    // list is a snapshot: a command added later is not in it.
    std::vector<std::string> names;
    for (int i = 0; i < interp->count; i++)
        if (!procs_only || interp->commands[i].is_proc) names.push_back(interp->commands[i].name);
    return names;
}

// Gives the new name to the entry and puts it back in order.
bool rename_entry(zemloInterp *interp, zemloCmd *entry, const char *to) {
    // The new name is copied before the old one is freed, so when the copy fails the entry keeps
    // its name and the table its order. After the sort the entry pointer may stand for another
    // command and must not be used again.
    char *copy = NULL;
    heapstr_append(&copy, zemloStoredCommandName(to), -1);
    if (!copy) return false;
    free(entry->name);
    entry->name = copy;
    zemloSortCommandTable(interp);
    return true;
}

// Builds a blank-separated list in which an empty name becomes {} and a name with a blank gets
// braces: foo and "my proc" give "foo {my proc} ". The blank at the end is left for the caller to
// drop.
void append_removed(std::string &list, const std::string &name) {
    if (name.empty())
        list += "{}";
    else if (name.find(' ') != std::string::npos)
        list += "{" + name + "}";
    else
        list += name;
    list += ' ';
}

// The refusal of undef for a running proc; parent_fmt differs by mode.
int refuse_active(zemloInterp *interp, const char *cmd, const std::string &name, int active,
                  const char *parent_fmt) {
    // active is the answer of zemloProcIsActive: 1 for the current proc, otherwise a calling one.
    // Both formats must take command, name, level and proc in this order.
    zemloReportError(interp, active == 1 ? "%s: Can't undef the active proc '%s' at level %i in %s\r\n" : parent_fmt,
                     cmd, name.c_str(), frame_level(interp), zemloProcName(interp));
    return 1;
}

// The message becomes the result as well as the report, so a script that catches the failure can
// still read it.
int report_unregister(zemloInterp *interp, const std::string &name) {
    std::string msg = "undef: Error unregistering proc '" + name + "'";
    zemloSetResult(interp, msg.c_str(), 0);
    zemloReportError(interp, "%s at level %i in %s\r\n", msg.c_str(), frame_level(interp),
                     zemloProcName(interp));
    return 1;
}

int undef_glob(zemloInterp *interp, const char *cmd, const char *pattern, bool procs_only,
               bool complain) {
    if (!*pattern) {
        zemloReportError(interp, "%s: -glob requires a filter argument at level %i in %s\r\n", cmd,
                         frame_level(interp), zemloProcName(interp));
        return 1;
    }
    std::string removed;
    // Walks the snapshot from table_names, because zemloDeleteCommand changes the table itself.
    for (const std::string &name : table_names(interp, procs_only)) {
        if (!wildcard_match(name.c_str(), pattern, 1)) continue;
        int active = zemloProcIsActive(interp, name.c_str());
        if (active) {
            // With -nocomplain a running proc is passed over and the rest still go. Otherwise the
            // first one ends the call, and commands removed before it stay removed.
            if (!complain) continue;
            return refuse_active(interp, cmd, name, active,
                                 "%s: Can't undef active proc's parent: '%s' at level %i in %s\r\n");
        }
        if (zemloDeleteCommand(interp, name.c_str()))
            append_removed(removed, name);
        else if (complain)
            return report_unregister(interp, name);
    }
    // Drops the blank behind the last name. No match at all is no error: the result is empty and
    // the call returns 0.
    if (!removed.empty()) removed.pop_back();
    zemloSetResult(interp, removed.c_str(), 0);
    return 0;
}

int undef_names(zemloInterp *interp, const char *cmd, int argc, char **argv, bool complain) {
    for (int i = 1; i < argc; i++) {
        // Names are handled from left to right. When complaining, the first failure stops the
        // call, and the names before it are already removed.
        std::string name = word_at(argv, i);
        int active = zemloProcIsActive(interp, name.c_str());
        if (active) {
            if (!complain) continue;
            return refuse_active(interp, cmd, name, active,
                                 "%s: Can't undef active proc's parent:'%s' at level %i in %s\r\n");
        }
        zemloCmd *entry = zemloGetCommand(interp, name.c_str());
        // Deletion uses the name as the table stores it, which may differ from the word given. It
        // is copied so that the argument does not point into the entry being deleted.
        std::string stored = entry ? entry->name : name;
        if (!entry || !zemloDeleteCommand(interp, stored.c_str())) {
            if (complain) return report_unregister(interp, name);
        }
    }
    return 0;
}

}  // namespace

int zemloCommandRename(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    const char *from = word_at(argv, 1), *to = word_at(argv, 2);
    // This comes before the lookup and before the empty-name case, so deleting through rename is
    // refused for a running proc too.
    int active = zemloProcIsActive(interp, from);
    if (active) {
        zemloReportError(interp,
                         active == 1 ? "%s: Can't rename the active proc '%s' at level %i in %s\r\n"
                                     : "%s: Can't rename active proc's parent: '%s' at level %i in %s\r\n",
                         argv[0], from, frame_level(interp), zemloProcName(interp));
        return 1;
    }
    bool complain = !has_word(argc, argv, 3, "-nocomplain");
    zemloCmd *entry = zemloGetCommand(interp, from);
    // An empty new name deletes the command, and zemloCommandClearprocs relies on this. The stored
    // name is copied first, since the entry goes away during the call.
    if (entry && !*to) {
        std::string stored = entry->name;
        zemloDeleteCommand(interp, stored.c_str());
        zemloSetResult(interp, "1", 0);
        return 0;
    }
    // A new name that is already in the table is never overwritten; the call goes on to the
    // failure below and changes nothing.
    if (entry && !zemloGetCommand(interp, to) && rename_entry(interp, entry, to)) {
        zemloSetResult(interp, "1", 0);
        return 0;
    }
    // The message appears only in debug or verbose mode and without -nocomplain. The result 0 and
    // the return value 1 are the same either way.
    if (complain && (zemlo_debug || opt_verbose))
        zemloReportError(interp, "%s: Command '%s' not found at level %i in %s\r\n", argv[0], from,
                         frame_level(interp), zemloProcName(interp));
    zemloSetResult(interp, "0", 0);
    return 1;
}

int zemloCommandUndef(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    bool complain = true;
    if (strcmp(word_at(argv, argc - 1), "-nocomplain") == 0) {
        complain = false;
        // The trailing -nocomplain is cut off so that undef_names does not take it for a command
        // name.
        argc--;
    }
    // -glob counts only with a word behind it, which is the pattern. As the last word it is
    // treated as a name like the others. -proc may stand anywhere and limits the match to procs.
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(word_at(argv, i), "-glob") == 0)
            return undef_glob(interp, argv[0], word_at(argv, i + 1), has_word(argc, argv, 1, "-proc"),
                              complain);
    return undef_names(interp, argv[0], argc, argv, complain);
}

int zemloCommandClearprocs(zemloInterp *interp, int argc, char **argv, void *) {
    bool quiet = argc > 1 && strcmp(word_at(argv, argc - 1), "-nocomplain") == 0;
    std::string pattern = "*";
    // A lone -nocomplain is not a pattern, so `clearprocs -nocomplain` keeps "*", while
    // `clearprocs foo* -nocomplain` uses foo*.
    if (argc > 2 || (argc == 2 && !quiet)) pattern = word_at(argv, 1);
    long removed = 0;
    for (const std::string &name : table_names(interp, true)) {
        if (!wildcard_match(name.c_str(), pattern.c_str(), 1)) continue;
        std::string n = name;
        char rename_word[] = "rename", empty[] = "", nocomplain[] = "-nocomplain";
        // Commands take writable words, hence the local arrays and the copy n. The empty third
        // word makes rename delete, and the unused slots stay NULL.
        char *words[5] = {rename_word, &n[0], empty, quiet ? nocomplain : nullptr, nullptr};
        // Going through rename keeps running procs in place: it returns 1 for them, so they are
        // not counted.
        if (zemloCommandRename(interp, quiet ? 4 : 3, words, nullptr) == 0) removed++;
    }
    char buf[24];
    snprintf(buf, sizeof buf, "%li", removed);
    zemloSetResult(interp, buf, 0);
    return 0;
}
