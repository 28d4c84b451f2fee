#include "commands/direct_entries.h"

#include "commands/lists.h"
#include "commands/variable_commands.h"
#include "engine/ops_unary.h"
#include "engine/setvar.h"

namespace {

int incr_direct(zemloInterp *interp, int argc, char **argv, void *memo)
{
    return zemloIncrWithMemo(interp, argc, argv, static_cast<zemloVarMemo *>(memo));
}

int append_direct(zemloInterp *interp, int argc, char **argv, void *memo)
{
    return zemloAppendWithMemo(interp, argc, argv, static_cast<zemloVarMemo *>(memo));
}

int set_direct(zemloInterp *interp, int argc, char **argv, void *memo)
{
    return zemloSetWithMemo(interp, argc, argv, static_cast<zemloVarMemo *>(memo));
}

int lappend_direct(zemloInterp *interp, int argc, char **argv, void *memo)
{
    return zemloLAppendWithMemo(interp, argc, argv, static_cast<zemloVarMemo *>(memo));
}

} // namespace

zemloCmdFunc zemloDirectEntryOf(zemloCmdFunc handler)
{
    if (handler == zemloCommandIncr) return incr_direct;
    if (handler == zemloCommandAppend) return append_direct;
    if (handler == zemloCommandSet) return set_direct;
    if (handler == zemloCommandLAppend) return lappend_direct;
    return nullptr;
}
