// The link to the table of built-in commands.
#include "engine/core/builtin_table.h"

// Constant-initialised, so the table may link itself from a static initialiser.
static const zemloBuiltinTable *linked_table = nullptr;

// Only the pointer is kept, so the table must outlive every later call made through it.
void zemloLinkBuiltinTable(const zemloBuiltinTable *table) { linked_table = table; }

int zemloRegisterBuiltins(zemloInterp *interp, short flag) {
    // An entry of a linked table may itself be null, so it is tested as well as the link.
    if (!linked_table || !linked_table->register_all) return 1;
    return linked_table->register_all(interp, flag);
}

zemloCmdFunc zemloBuiltinHandler(const char *name) {
    if (!linked_table || !linked_table->handler || !name) return nullptr;
    return linked_table->handler(name);
}

int zemloCallBuiltin(zemloInterp *interp, const char *name, int argc, char **argv) {
    zemloCmdFunc handler = zemloBuiltinHandler(name);
    // A null name, an unlisted name and an unlinked table all arrive here as a null handler and
    // give 1.
    return handler ? handler(interp, argc, argv, nullptr) : 1;
}

zemloCmdFunc zemloDirectEntry(zemloCmdFunc handler) {
    if (!linked_table || !linked_table->direct_entry || !handler) return nullptr;
    return linked_table->direct_entry(handler);
}

bool zemloHandlerWritesWords(zemloCmdFunc handler) {
    // A null handler also counts as one that writes.
    if (!linked_table || !linked_table->writes_words || !handler) return true;
    return linked_table->writes_words(handler);
}
