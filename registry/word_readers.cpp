// Each handler named here was read, with what it calls, for what a lent word
// asks of it, for the word counts given: it writes no byte of a word (no
// in-place edit, no splitting in place), keeps no pointer to one past its
// return, looks up no variable (dict: but for lookups that only read, as
// said below), runs no script (no arity report, which may run `help`) and
// sets no variable before its last read of the words; a report it makes is
// the last thing it does with them. Any other handler, and every plug-in
// command, gets copies.
#include "registry/word_readers.h"

#include "commands/dicts.h"
#include "commands/lists.h"
#include "commands/string_cmd.h"
#include "engine/ops_arith.h"
#include "engine/procs.h"
#include "engine/textutil.h"

bool zemloOnlyReadsWords(zemloCmdFunc handler, int argc, const char *const *argv) {
    if (handler == zemloCommandLLength) return argc == 2;
    if (handler == zemloCommandLIndex) return argc >= 2;
    if (handler == zemloCommandRelational) return argc >= 3;
    // `return VALUE`: the value is copied into the result at once.
    if (handler == zemloCommandReturn) return argc == 2;
    // `dict get`, `dict size`, `dict exists`: the lookups they make by a
    // word (a variable of that name; the table a dictionary's text came
    // from) only read, but for an alias from another level taking its
    // target's value, whose text is never lent.
    if (handler == zemloCommandDict) return zemloDictOnlyReadsWords(argc, argv);
    // `string length TEXT`: measured where it stands.
    if (handler == zemloCommandString)
        return argc == 3 && argv[1] && zemlo_stricmp(argv[1], "length") == 0;
    return false;
}
