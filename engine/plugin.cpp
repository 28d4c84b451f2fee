/*
 * Loads shared libraries at run time, makes their commands available to the interpreter, and
 * unloads or queries them later. The command entry point wraps one run in an exception guard; that
 * run reads the options, turns the given name into a file and a module name, and then either
 * answers from the module table or loads or unloads. A load opens the library, enters it in the
 * table, runs its start routine, registers its commands and hands over the engine routines last.
 * An unload goes the other way: cleanup may refuse, then commands go, then the library is closed.
 * The module table and the sorted handler list are shared by these steps and must change together
 * with the libraries.
 */
#include "engine/plugin.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/debug_state.h"
#include "engine/core/errors.h"
#include "engine/core/handler_run.h"
#include "engine/core/value_limits.h"
#include "engine/eval/escapes.h"
#include "engine/eval/setvar.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/handed_records.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/lists.h"
#include "engine/vars/var_unset.h"
#include "engine/vars/variables.h"
#include "incw/heapstr.h"
#include "incw/paths.h"
#include "incw/strarray.h"
#include "platform/dynlib.h"

zemloModuleEntry *zemlo_modules = nullptr;
int zemlo_module_count = 0;
char zemlo_plugin_folder[261] = "";
// True while the sorted handler list has an entry; note_plugin_handler and forget_plugin_handler
// keep it in step with the list.
bool zemlo_plugin_handlers_known = false;

namespace {

// Every handler a library registered, sorted; one goes when its library does.
std::vector<zemloCmdFunc> &plugin_handlers() {
    // Allocated on first use and never deleted, so the list can still be used while other static
    // objects are being destroyed at exit.
    static auto *v = new std::vector<zemloCmdFunc>();
    return *v;
}

// Compares addresses as integers, because < on unrelated function pointers has no dependable
// order. Insert, erase and lookup must share this one ordering, or the binary searches would miss
// entries.
bool handler_less(zemloCmdFunc a, zemloCmdFunc b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

// Inserts at the sorted position unless the handler is already there, so two commands served by
// one function leave a single entry.
void note_plugin_handler(zemloCmdFunc fn) {
    auto &v = plugin_handlers();
    auto at = std::lower_bound(v.begin(), v.end(), fn, handler_less);
    if (at == v.end() || *at != fn) v.insert(at, fn);
    zemlo_plugin_handlers_known = true;
    zemlo_handler_checks |= ZEMLO_CHECK_PLUGINS;
}

// Erases the handler if it is listed. The flag and the check bit fall only when the list has
// become empty; with other handlers left both stay up. The mask clears just this one bit, since
// the word may carry others.
void forget_plugin_handler(zemloCmdFunc fn) {
    auto &v = plugin_handlers();
    auto at = std::lower_bound(v.begin(), v.end(), fn, handler_less);
    if (at != v.end() && *at == fn) v.erase(at);
    zemlo_plugin_handlers_known = !v.empty();
    if (v.empty()) zemlo_handler_checks &= ~ZEMLO_CHECK_PLUGINS;
}

// The exports a library offers; any of them may be missing.
typedef char **(*ListFn)();
typedef int32_t (*CountFn)();
typedef const char *(*TextFn)();
typedef void (*InitFn)();
typedef int32_t (*CleanupFn)(int32_t);
typedef int32_t (*ExportFn)(void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *,
                            void *, void *, void *, void *, void *, void *);

// The answer of _lib_cleanup that refuses an unload.
const int kBusy = 255;
// Must match the parameter count of ExportFn and the length of the table in hand_over_routines;
// the library returns the same number to show that it was built for this set.
const int kRoutines = 17;

struct Options {
    bool list = false, complain = true, verbose = false, unload = false, replace = false;
    bool info = false, modules = false, commands = false, description = false, loaded = false;
};

// The entry points are looked up by fixed names, and callers test each for null before calling it.
// The pointers lead into the library, so they must not be used after dynlib_close.
struct Exports {
    ListFn functions = nullptr, commands = nullptr;
    CountFn count = nullptr, version = nullptr;
    TextFn date = nullptr;
    ExportFn routines = nullptr;
    void read(void *lib) {
        functions = reinterpret_cast<ListFn>(dynlib_symbol(lib, "_get_function_list"));
        commands = reinterpret_cast<ListFn>(dynlib_symbol(lib, "_get_command_list"));
        count = reinterpret_cast<CountFn>(dynlib_symbol(lib, "_get_export_count"));
        version = reinterpret_cast<CountFn>(dynlib_symbol(lib, "_get_dll_version"));
        date = reinterpret_cast<TextFn>(dynlib_symbol(lib, "_get_dll_date"));
        routines = reinterpret_cast<ExportFn>(dynlib_symbol(lib, "_export_common_routines"));
    }
};

// Returns -1 when the name is not in the table. An index holds only until the next remove_module,
// which moves later entries down.
int find_module(const char *name) {
    for (int i = 0; i < zemlo_module_count; ++i)
        if (equal_nocase(zemlo_modules[i].name, name)) return i;
    return -1;
}

// Grows the table by one entry. On failure the old table is untouched and the caller still owns
// the handle.
bool add_module(const char *name, void *handle) {
    void *grown = realloc(zemlo_modules, sizeof(zemloModuleEntry) * size_t(zemlo_module_count + 1));
    if (!grown) return false;
    // Stored back at once, because realloc may have moved the block and the old address is then
    // dead.
    zemlo_modules = static_cast<zemloModuleEntry *>(grown);
    zemloModuleEntry &e = zemlo_modules[zemlo_module_count++];
    // realloc leaves the new entry uninitialised, and heapstr_append is given the address of this
    // pointer.
    e.name = nullptr;
    heapstr_append(&e.name, name, 0);
    e.handle = handle;
    return true;
}

// Ignores an index out of range, so the -1 of find_module can be passed straight in. It frees the
// name but does not close the handle, which is the caller's task. Shifting keeps the order of
// loading, and the emptied table goes back to null so that the next realloc starts afresh.
void remove_module(int index) {
    if (index < 0 || index >= zemlo_module_count) return;
    heapstr_free(&zemlo_modules[index].name);
    for (int i = index; i + 1 < zemlo_module_count; ++i) zemlo_modules[i] = zemlo_modules[i + 1];
    if (--zemlo_module_count == 0) {
        free(zemlo_modules);
        zemlo_modules = nullptr;
    }
}

// Words match exactly, case included, and may stand anywhere after the command name. Words that
// are no option are passed over, since the library name is among them.
Options scan_options(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const char *w = argv[i] ? argv[i] : "";
        if (!strcmp(w, "-list")) o.list = true;
        else if (!strcmp(w, "-nocomplain")) o.complain = false;
        else if (!strcmp(w, "-verbose")) o.verbose = true;
        else if (!strcmp(w, "-unload")) o.unload = true;
        else if (!strcmp(w, "-replace")) o.replace = true;
        else if (!strcmp(w, "-info")) o.info = true;
        else if (!strcmp(w, "-modules")) o.modules = true;
        else if (!strcmp(w, "-commands")) o.commands = true;
        else if (!strcmp(w, "-description")) o.description = true;
        else if (!strcmp(w, "-loaded")) o.loaded = true;
    }
    if (zemlo_debug) o.verbose = true;
    return o;
}

// One run of `lib`: its words, options, and the failure rule of -nocomplain.
struct LibCall {
    zemloInterp *interp;
    int argc;
    char **argv;
    Options opt;
    std::string file = "";  // at most PATH_MAX_CHARS characters and the extension
    char module[PATH_MAX_CHARS + 1] = "";

    int level() const { return interp && interp->callframe ? interp->callframe->level : 0; }
    // Reports a failure that ends with the level and proc part; code 1, or a
    // silent 0 with -nocomplain.
    template <typename... A>
    int fail(const char *format, A... args) {
        // The level and the proc name are added as the last two arguments, so each format passed
        // here must end with a %i and a %s in that order. With -nocomplain the result is left as
        // it was.
        if (!opt.complain) return 0;
        zemloReportError(interp, format, args..., level(), zemloProcName(interp));
        return 1;
    }
    // Adds no arguments of its own, for messages whose format does not end with the level and
    // proc, or whose caller passes these itself.
    template <typename... A>
    int fail_plain(const char *format, A... args) {
        if (!opt.complain) return 0;
        zemloReportError(interp, format, args...);
        return 1;
    }
    int result(const std::string &text) {
        zemloSetResult(interp, text.c_str(), 0);
        return 0;
    }
};

// The file name is cut at the path limit before the extension is added, so
// a long NAME can neither overrun the path nor leave it unterminated.
void make_file_name(LibCall &c) {
    const char *name = c.argv[1] ? c.argv[1] : "";
    std::string file;
    // A bare name is looked for in the plug-in folder, while a slash, backslash or colon makes it
    // a path that is used as given.
    if (!strpbrk(name, "\\/:")) {
        char folder[PATH_MAX_CHARS + 1] = "";
        strcpy_max(folder, zemlo_plugin_folder, PATH_MAX_CHARS);
        add_trailing_slash(folder, '\\');
        file = folder;
        file += name;
        if (file.size() > PATH_MAX_CHARS) file.resize(PATH_MAX_CHARS);
    } else {
        // The unescaping works in place, so it gets a private copy and the caller's word stays as
        // it was.
        std::vector<char> copy(name, name + strnlen(name, PATH_MAX_CHARS));
        copy.push_back('\0');
        zemloUnescapeCrLfTab(copy.data());
        file = copy.data();
    }
    char ext[PATH_MAX_CHARS + 1];
    // Only a name without an extension gets one: lib/tools becomes lib/tools.so, and its module
    // name is tools. As the table is keyed by that stem, files of the same stem in different
    // folders count as one module.
    if (!*get_extension(file.c_str(), ext)) file += ".so";
    c.file = file;
    get_file_stem(c.file.c_str(), c.module);
}

// The option may stand before or after the name, as in "-loaded tools" or "tools -loaded". run_lib
// has checked that argv[2] exists. The word is compared with the stored stems as it stands,
// without passing through make_file_name.
int answer_loaded(LibCall &c) {
    const char *picked = (c.argv[1] && !strcmp(c.argv[1], "-loaded")) ? c.argv[2] : c.argv[1];
    return c.result(find_module(picked ? picked : "") >= 0 ? "1" : "0");
}

int answer_modules(LibCall &c) {
    std::string names;
    for (int i = 0; i < zemlo_module_count; ++i) {
        if (i) names += ' ';
        names += zemlo_modules[i].name ? zemlo_modules[i].name : "";
    }
    return c.result(names);
}

// Asks the library for its own list, so the answer also names commands that could not be
// registered.
int answer_commands(LibCall &c, void *lib) {
    Exports ex;
    ex.read(lib);
    char **names = ex.commands && ex.count ? ex.commands() : nullptr;
    if (!names) return c.fail("%s: Failed to link to exports in '%s' at level %i in %s\r\n", c.argv[0], c.module);
    std::string text;
    for (int i = 0, n = ex.count(); i < n; ++i) {
        if (i) text += ' ';
        text += names[i] ? names[i] : "";
    }
    return c.result(text);
}

int answer_info(LibCall &c, void *lib) {
    Exports ex;
    ex.read(lib);
    // A library lacking either export gives no message, only code 1, or 0 with -nocomplain.
    if (!ex.version || !ex.date) return c.opt.complain ? 1 : 0;
    char buf[400];
    const char *date = ex.date();
    // The version is counted in hundredths, so 125 prints as 1.25. Cutting the date at 300
    // characters leaves room in the buffer for the version and the handle.
    snprintf(buf, sizeof buf, "%.2f %.300s 0x%llx", ex.version() * 0.01, date ? date : "",
             (unsigned long long)(uintptr_t)lib);
    return c.result(buf);
}

// Deletes the library's commands by name, for a load that has to be undone.
void delete_commands(LibCall &c, void *lib, const Exports &ex) {
    // The lists and symbols belong to the library, so this has to run before dynlib_close.
    if (!ex.count || !ex.functions || !ex.commands) return;
    char **fns = ex.functions(), **cmds = ex.commands();
    if (!fns || !cmds) return;
    for (int i = 0, n = ex.count(); i < n; ++i)
        if (fns[i] && cmds[i] && dynlib_symbol(lib, fns[i])) zemloDeleteCommand(c.interp, cmds[i]);
}

// Registers (or, when unloading, removes) the library's commands; returns how
// many entries counted and collects the -list text.
int register_commands(LibCall &c, void *lib, const Exports &ex, std::string &listed) {
    if (!ex.count || !ex.functions || !ex.commands) return 0;
    char **cmds = ex.commands(), **fns = ex.functions();
    if (!cmds || !fns) {
        c.fail("%s: No exported functions found at level %i in %s\r\n", c.argv[0]);
        return 0;
    }
    int counted = 0;
    for (int i = 0, n = ex.count(); i < n; ++i) {
        // The two lists run in parallel: entry i names an exported function and the command it
        // serves.
        const char *fname = fns[i] ? fns[i] : "", *cname = cmds[i] ? cmds[i] : "";
        zemloCmdFunc fn = reinterpret_cast<zemloCmdFunc>(dynlib_symbol(lib, fname));
        if (!fn) {
            // The code from fail is dropped here on purpose of the loop going on: one missing
            // function does not keep the other entries from being handled.
            c.fail("%s: No exported DLL function '%s' in library %s at level %i in %s\r\n", c.argv[0], fname,
                   c.file.c_str());
            continue;
        }
        // Unloading goes by the handler's address, so the command name plays no part. The handler
        // leaves the list whether or not a command was found for it.
        if (c.opt.unload) {
            if (zemloUnregisterHandler(c.interp, fn)) ++counted;
            forget_plugin_handler(fn);
            continue;
        }
        // Noted before the command exists, so a registered command never has a handler missing
        // from the list. If registration fails, the entry stays until the unload.
        note_plugin_handler(fn);
        // Clears the way for the new command, which would otherwise come back as ZEMLO_DEFINED if
        // the name is taken.
        if (c.opt.replace) zemloDeleteCommand(c.interp, cname);
        int rc = zemloRegisterCommand(c.interp, cname, fn, nullptr, 0);
        if (rc == ZEMLO_DEFINED) {
            c.fail("lib: Command '%s' already defined at level %i in %s\r\n", cname);
        } else if (rc != 0) {
            c.fail("%s: Failed to register command '%s' -> '%s' at level %i in %s\r\n", c.argv[0], cname, fname);
        } else {
            if (c.opt.verbose) printf("%s: Loaded command '%s'\r\n", c.argv[0], cname);
            listed += cname;
            listed += ' ';
            ++counted;
        }
    }
    return counted;
}

// The record and frame routines as a library gets them: what they hand it
// is followed for renames it may make, and is its own to write, in place or
// by replacing a value's block, whenever its code runs.
zemloVar *handed_get_var(zemloInterp *interp, const char *name, int level) {
    zemloVar *v = zemloGetVar(interp, name, level);
    zemloFollowHandedRecord(v);
    zemloVarHandedOut(v);
    return v;
}

zemloCallFrame *handed_call_frame(zemloInterp *interp, int level) {
    zemloNoteHandedFrame();
    zemloCallFrame *f = zemloGetCallFrame(interp, level);
    zemloFrameHandedOut(f);
    return f;
}

// A read leaves the value as the result, which a library may write too.
int library_set_or_get_var(zemloInterp *interp, const char *name, const char *value, short report) {
    const int code = zemloSetOrGetVar(interp, name, value, report);
    zemloResultMakeOwn(interp);
    return code;
}

// Gives the library its engine routines and takes the whole load back if it does not answer with
// kRoutines. An answer of 16, for example, removes the commands, closes the library, drops its
// table entry and reports the number.
int hand_over_routines(LibCall &c, void *lib, const Exports &ex) {
    if ((uintptr_t)lib <= 32)
        return c.fail_plain("lib: Bad DLL handle 0x%llx. Check library version at level %i in %s\r\n",
                            (unsigned long long)(uintptr_t)lib, c.level(), zemloProcName(c.interp));
    // The order is the calling contract with the libraries: each takes a routine by its position,
    // so entries must not be swapped or inserted.
    void *r[kRoutines] = {
        reinterpret_cast<void *>(&handed_get_var),       reinterpret_cast<void *>(&set_var),
        reinterpret_cast<void *>(&heapstr_append),       reinterpret_cast<void *>(&heapstr_free),
        reinterpret_cast<void *>(&handed_call_frame),    reinterpret_cast<void *>(&zemloFindCommandIndex),
        reinterpret_cast<void *>(&zemloGetCommand),      reinterpret_cast<void *>(&TclTokenised3),
        reinterpret_cast<void *>(&argv_free),            reinterpret_cast<void *>(&zemloSetResult),
        reinterpret_cast<void *>(&malloc),               reinterpret_cast<void *>(&free),
        reinterpret_cast<void *>(&zemloGetArrayElement), reinterpret_cast<void *>(&zemloSetArrayElement),
        reinterpret_cast<void *>(&argv_append),          reinterpret_cast<void *>(&zemloUnsetVar),
        reinterpret_cast<void *>(&library_set_or_get_var)};
    int32_t got = ex.routines(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12],
                              r[13], r[14], r[15], r[16]);
    if (got == kRoutines) return 0;
    // Commands go first, while the library is still open to name them; closing it earlier would
    // leave commands whose code is gone.
    delete_commands(c, lib, ex);
    dynlib_close(lib);
    remove_module(find_module(c.module));
    return c.fail_plain("lib: Error exporting common functions for '%s'. Check library version (%li export(s))\r\n",
                        c.module, (long)got);
}

// An index of -1 means the library is not in the table. With -replace a loaded library is not
// opened again: its handle is reused, its start routine runs once more and its commands are
// registered anew.
int load_or_unload(LibCall &c, int index) {
    void *lib = index >= 0 ? zemlo_modules[index].handle : nullptr;
    if (index >= 0 && !c.opt.unload && !c.opt.replace) {
        if (c.opt.description) {
            TextFn comment = reinterpret_cast<TextFn>(dynlib_symbol(lib, "_get_dll_comment"));
            const char *text = comment ? comment() : nullptr;
            return c.result(text ? text : "");
        }
        return c.fail("%s: Library '%s' already loaded at level %i in %s\r\n", c.argv[0], c.module);
    }
    if (index < 0) {
        lib = dynlib_open(c.file.c_str());
        if (!lib) return c.fail("%s: Failed to link to library %s at level %i in %s\r\n", c.argv[0], c.file.c_str());
        // Nothing owns the new handle until the table takes it, so a failed add has to close it
        // here.
        if (!add_module(c.module, lib)) {
            dynlib_close(lib);
            return c.fail("%s: Failed to link to library %s at level %i in %s\r\n", c.argv[0], c.file.c_str());
        }
    }
    if ((uintptr_t)lib <= 32) {
        if (c.opt.unload)
            return c.fail("%s: Can't find or unload library '%s' at level %i in %s\r\n", c.argv[0], c.file.c_str());
        return c.fail("%s: Can't load library '%s' (Bad handle 0x%llx) at level %i in %s\r\n", c.argv[0], c.file.c_str(),
                      (unsigned long long)(uintptr_t)lib);
    }
    Exports ex;
    ex.read(lib);
    if (!c.opt.unload) {
        // Runs before the commands are registered and before the routines are handed over, so on a
        // first load the library has no engine pointers yet.
        InitFn init = reinterpret_cast<InitFn>(dynlib_symbol(lib, "_lib_init"));
        if (init) init();
    }
    std::string listed;
    int counted = register_commands(c, lib, ex, listed);
    if (c.opt.unload) {
        // The commands were unregistered just above; closing first would leave them pointing at
        // code no longer mapped.
        dynlib_close(lib);
        remove_module(find_module(c.module));
    }
    if (c.opt.verbose) {
        if (c.opt.unload) printf("%s: Unloaded '%s'\r\n", c.argv[0], c.file.c_str());
        else printf("%s: Loaded %s - %d command(s)'\r\n", c.argv[0], c.file.c_str(), counted);
    }
    if (c.opt.list && !c.opt.unload) {
        // Each name was added with a blank after it, so "a b " becomes "a b".
        if (!listed.empty()) listed.pop_back();
        c.result(listed);
    } else {
        c.result(std::to_string(counted));
    }
    // Comes last, when the result is already set: success keeps that result, while failure undoes
    // the load. A library without this export simply stays loaded.
    if (!c.opt.unload && ex.routines) return hand_over_routines(c, lib, ex);
    return 0;
}

// The queries that need no file name are answered first. -commands and -info work only on a
// library already in the table and do not load one.
int run_lib(zemloInterp *interp, int argc, char **argv) {
    LibCall c{interp, argc, argv, scan_options(argc, argv)};
    if (c.opt.loaded && argc >= 3) return answer_loaded(c);
    if (c.opt.modules) return answer_modules(c);
    make_file_name(c);
    int index = find_module(c.module);
    if (index >= 0 && c.opt.verbose && !c.opt.unload) printf("lib: Module %s already loaded\r\n", c.module);
    if (c.opt.unload) {
        if (index < 0) return c.fail("%s: Module '%s' is not loaded at level %i in %s\r\n", argv[0], c.module);
        CleanupFn cleanup = reinterpret_cast<CleanupFn>(dynlib_symbol(zemlo_modules[index].handle, "_lib_cleanup"));
        if (cleanup && cleanup(0) == kBusy) {
            // Set before the failure is reported, so that with -nocomplain the script reads 0 for
            // a refused unload.
            c.result("0");
            return c.fail("%s: Module %s is busy. Can't be unloaded at level %i in %s\r\n", argv[0], c.module);
        }
        if (!c.opt.commands && !c.opt.info) return load_or_unload(c, index);
    }
    if (c.opt.commands || c.opt.info) {
        if (index < 0) return c.fail("%s: Module '%s' is not loaded at level %i in %s\r\n", argv[0], c.module);
        void *lib = zemlo_modules[index].handle;
        return c.opt.commands ? answer_commands(c, lib) : answer_info(c, lib);
    }
    return load_or_unload(c, index);
}

}  // namespace

// Relies on the list being sorted by handler_less, so a lookup takes a logarithmic number of
// steps.
bool zemloFindPluginHandler(zemloCmdFunc handler) {
    const auto &v = plugin_handlers();
    return std::binary_search(v.begin(), v.end(), handler, handler_less);
}

extern "C" int zemlo_plugin_report(zemloInterp *interp, const char *text) {
    int level = interp && interp->callframe ? interp->callframe->level : 0;
    return zemloReportError(interp, "%s at level %i in %s\r\n", text ? text : "", level, zemloProcName(interp));
}

int zemloCommandLib(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    try {
        // A library's own code runs in here (its start, end and exports).
        ZemloRawWrites raw;
        return run_lib(interp, argc, argv);
    } catch (...) {
        zemloPassOnNoMemory();
        char detail[200];
        // The command name is cut at 50 characters so that the text fits the buffer.
        snprintf(detail, sizeof detail, "%.50s: Unhandled exception", argv[0] ? argv[0] : "lib");
        zemloReportException("zemloCommandLib", detail);
        return 1;
    }
}
