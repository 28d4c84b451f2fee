/*
 * Maps a built-in handler to an entry of the same signature that receives a variable memo through
 * privdata and hands it on, typed, to the handler's memo-taking form.
 */
#include "commands/direct_entries.h"

#include "commands/lists.h"
#include "commands/structs.h"
#include "commands/variable_commands.h"
#include "engine/eval/setvar.h"
#include "engine/numbers/ops_arith.h"

namespace {

// A handler's entry that takes its variable's memo as privdata.
template <int (*WithMemo)(zemloInterp *, int, char **, zemloVarMemo *)>
int direct(zemloInterp *interp, int argc, char **argv, void *memo)
{
    // The cast is unchecked: callers must pass a zemloVarMemo as privdata, not the command's own
    // data.
    return WithMemo(interp, argc, argv, static_cast<zemloVarMemo *>(memo));
}

} // namespace

zemloCmdFunc zemloDirectEntryOf(zemloCmdFunc handler)
{
    if (handler == zemloCommandIncr) return direct<zemloIncrWithMemo>;
    if (handler == zemloCommandAppend) return direct<zemloAppendWithMemo>;
    if (handler == zemloCommandSet) return direct<zemloSetWithMemo>;
    if (handler == zemloCommandLAppend) return direct<zemloLAppendWithMemo>;
    if (handler == zemloCommandStructPut) return direct<zemloStructPutWithMemo>;
    if (handler == zemloCommandStructItem) return direct<zemloStructItemWithMemo>;
    // NULL tells the caller to use the ordinary handler.
    return nullptr;
}
