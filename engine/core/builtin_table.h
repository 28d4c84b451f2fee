// The engine's way to the table of built-in commands. The table lists the
// handlers of every command family, so it stands above them all; it links
// itself here when a program holds it. The engine reaches commands through
// it, and each family the other's, never by a handler's symbol.
#pragma once

#include "engine/core/interp.h"

struct zemloBuiltinTable {
    // Registers every built-in command; flag 0 also registers `exit`.
    int (*register_all)(zemloInterp *interp, short flag);
    // The handler the table lists for a command name, or NULL.
    zemloCmdFunc (*handler)(const char *name);
    // The handler's direct entry, or NULL: a handler that does exactly what
    // handler does with the same words, but takes as its privdata the
    // zemloVarMemo the caller keeps for the variable name argv[1], which the
    // caller has written out in its script (so the same name on every call).
    // A direct entry writes no byte of a word, changes no pointer of argv and
    // keeps none past its return: the caller may hand it words that its
    // script keeps for every run.
    zemloCmdFunc (*direct_entry)(zemloCmdFunc handler);
    // Whether the handler may write bytes of its words (it then gets copies):
    // true for one the table does not list. Any other only reads them.
    bool (*writes_words)(zemloCmdFunc handler);
};

// Called once by the table of the program, before main runs.
void zemloLinkBuiltinTable(const zemloBuiltinTable *table);

// Registers every built-in command into interp through the linked table, as
// `interp` and the preprocessor's own interpreter do; 1 when no table is linked.
int zemloRegisterBuiltins(zemloInterp *interp, short flag);

// The built-in handler of a name, as the table lists it: the same whatever a
// script has since renamed or defined under that name, and whatever a host
// has kept out of an interpreter's own table: only commands that stay inside
// the process are to be called this way. NULL when no table is linked or the
// name is not a built-in command.
zemloCmdFunc zemloBuiltinHandler(const char *name);

// Calls the built-in handler of name with the words and no privdata, as a
// call of the handler itself would; 1 when there is no such handler.
int zemloCallBuiltin(zemloInterp *interp, const char *name, int argc, char **argv);

// The table's direct_entry; NULL when no table is linked.
zemloCmdFunc zemloDirectEntry(zemloCmdFunc handler);

// The table's writes_words; true when no table is linked, since nothing then
// says a handler does not.
bool zemloHandlerWritesWords(zemloCmdFunc handler);
