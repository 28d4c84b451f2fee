// file: one command reaching the stream, file, directory and path workers by
// subcommand.
#include <string.h>

#include "engine/core/handler_run.h"
#include "engine/zemlo.h"
#include "incw/heapstr.h"
#include "syscommands/directories.h"
#include "syscommands/file_common.h"
#include "syscommands/filecmd.h"
#include "syscommands/fileops.h"

namespace {

typedef int (*Worker)(zemloInterp *, int, char **);

// A table row fills exactly one of handler, worker and command and leaves the other two null. The
// dispatcher relies on this: it tries worker, then handler, and then takes command as set, so a
// row with none of them would look up a null name.
struct Subcommand {
  const char *name;
  zemloCmdFunc handler;  // handed the words from the subcommand on
  Worker worker;         // worked here with all the words
  const char *command;   // a command of another family, found in the table
};

// Two names may share one function, as delete and unlink do. The stream rows hold a command name
// instead of a function, so the handler and its privdata are looked up at call time.
const Subcommand kSubcommands[] = {
    {"open", nullptr, nullptr, "open"},
    {"close", nullptr, nullptr, "close"},
    {"eof", nullptr, nullptr, "eof"},
    {"flush", nullptr, nullptr, "flush"},
    {"gets", nullptr, nullptr, "gets"},
    {"rewind", nullptr, nullptr, "rewind"},
    {"tell", nullptr, nullptr, "tell"},
    {"seek", nullptr, filecmd::seek, nullptr},
    {"delete", zemloCommandUnlink, nullptr, nullptr},
    {"unlink", zemloCommandUnlink, nullptr, nullptr},
    {"rename", zemloCommandRen, nullptr, nullptr},
    {"size", zemloCommandFilesize, nullptr, nullptr},
    {"exists", zemloPathExists, nullptr, nullptr},
    {"isdirectory", zemloCommandIsDir, nullptr, nullptr},
    {"isfile", zemloCommandIsFile, nullptr, nullptr},
    {"mkdir", zemloCommandMkdir, nullptr, nullptr},
    {"normal_path", nullptr, filecmd::normalize, nullptr},
    {"md5", nullptr, filecmd::md5, nullptr},
    {"volumes", nullptr, filecmd::volumes, nullptr},
    {"exepath", nullptr, filecmd::exepath, nullptr},
    {"attributes", nullptr, filecmd::attributes, nullptr},
    {"dirname", nullptr, filecmd::dirname, nullptr},
    {"name", nullptr, filecmd::name, nullptr},
    {"extension", nullptr, filecmd::extension, nullptr},
    {"normalize", nullptr, filecmd::normalize, nullptr},
    {"split", nullptr, filecmd::split, nullptr},
    {"pathcount", nullptr, filecmd::pathcount, nullptr},
    {"isroot", nullptr, filecmd::isroot, nullptr},
    {"executable", nullptr, filecmd::executable, nullptr},
    {"readable", nullptr, filecmd::readable, nullptr},
    {"writeable", nullptr, filecmd::writeable, nullptr},
    {"type", nullptr, filecmd::type, nullptr},
    {"stat", nullptr, filecmd::stat_array, nullptr},
    {"runtype", nullptr, filecmd::runtype, nullptr},
    {"resolve", nullptr, filecmd::resolve, nullptr},
    {"pathstrip", nullptr, filecmd::pathstrip, nullptr},
    {"crc", nullptr, filecmd::crc, nullptr},
};

// Letter case is ignored, so "SIZE" finds the "size" row. The pointer returned leads into the
// static table and is never freed; null means no such subcommand.
const Subcommand *find_subcommand(const char *word) {
  for (const Subcommand &s : kSubcommands)
    if (equal_nocase(word, s.name)) return &s;
  return nullptr;
}

int invalid(zemloInterp *interp, const char *word) {
  zemloReportError(interp, "%s: Invalid command '%s' at level %i in %s\r\n", "file", word, filecmd::level(interp),
                   zemloProcName(interp));
  return 1;
}

}  // namespace

int zemloCommandFile(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 2) return zemloArityError(interp, argc, argv);
  const Subcommand *sub = find_subcommand(argv[1]);
  if (!sub) return invalid(interp, argv[1]);
  // The table's own spelling is compared, not the typed word, so "VOLUMES" is also excused from
  // the path. For the other subcommands this check guarantees argv[2], which the workers read
  // without testing argc.
  bool needs_path = strcmp(sub->name, "volumes") != 0 && strcmp(sub->name, "exepath") != 0;
  if (needs_path && argc < 3) return zemloArityError(interp, argc, argv);
  if (sub->worker) return sub->worker(interp, argc, argv);
  // The handler must see the words as if it had been called directly: "file rename a b" has argc 4
  // and arrives as "rename a b" with argc 3, the exact count zemloCommandRen demands.
  if (sub->handler) return sub->handler(interp, argc - 1, argv + 1, nullptr);
  // A stream command is reached through the table, as its own family registers it.
  zemloCmd *cmd = zemloGetCommand(interp, sub->command);
  // Only a command with a native handler can be called below, so a missing command or a script
  // procedure of that name is reported as an invalid subcommand.
  if (!cmd || cmd->is_proc) return invalid(interp, argv[1]);
  return zemloCallHandler(interp, cmd->handler, argc - 1, argv + 1, cmd->privdata);
}
