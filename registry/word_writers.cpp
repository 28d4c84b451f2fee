// Each handler named here, or a routine it calls, edits a word in place.
#include "registry/word_writers.h"

#include "commands/subroutines.h"
#include "engine/expr/ops_unary.h"
#include "syscommands/cli_commands.h"
#include "syscommands/debug_commands.h"
#include "syscommands/dialogs.h"
#include "syscommands/directories.h"
#include "syscommands/filecmd.h"
#include "syscommands/fileops.h"
#include "syscommands/streams.h"

namespace {

// With escapes on, a path or text word is decoded where it stands.
const zemloCmdFunc kWriters[] = {
    zemloCommandDie,      zemloCommandSource,   zemloCommandLoad,       zemloCommandDebug,
    zemloCommandPlayWav,  zemloCommandGetFileOpen, zemloCommandGetFolder, zemloCommandPuts,
    zemloCommandIsFile,   zemloPathExists,      zemloCommandCd,         zemloCommandFile,
    zemloCommandReadfile, zemloCommandCopyfile, zemloCommandMovefile,   zemloCommandUnlink,
    // A comparison of "{}" or "\"\"" empties that word first.
    zemloCommandStrCompare,
};

}  // namespace

bool zemloWritesWords(zemloCmdFunc handler) {
    for (zemloCmdFunc w : kWriters)
        if (w == handler) return true;
    return false;
}
