// Words lent across code: a command's word that stands where a variable's
// text is while later words of the same command still run code (a bracketed
// command after it). The word is copied only when something that could change
// or free that text is about to run: a handler that is not known to leave
// every variable alone, a write of a variable, the release of a record, or
// code that writes records directly. Until then nothing is copied.
#pragma once

#include "engine/interp.h"

namespace evalx {
struct Words;
}

// Words objects that now hold words lent across code.
extern int zemlo_lends_across;

// Nonzero while every handler call goes through zemloCallCheckedHandler
// (engine/handler_run.h): while a library has registered handlers, and while
// words are lent across code.
enum { ZEMLO_CHECK_PLUGINS = 1, ZEMLO_CHECK_LENDS = 2 };
extern unsigned char zemlo_handler_checks;

// Registers w, which has just lent a word across code; false (nothing
// registered) when no more can be held, and the word must then be copied.
bool zemloLendAcross(evalx::Words *w);
// w's lent words stop being lent across code (they were copied, or the
// command's words are complete).
void zemloLendsClosed(evalx::Words *w);
// Every registered Words copies its lent words now.
void zemloOwnLendsAcross(void);

// Before handler runs: the lent words are copied unless handler is one that
// changes no variable and runs other code only as commands.
void zemloLendsMeetHandler(zemloCmdFunc handler);
inline void zemloBeforeHandler(zemloCmdFunc handler) {
    if (zemlo_lends_across) zemloLendsMeetHandler(handler);
}
// Before a variable's value is written or a record released.
inline void zemloBeforeVarChange(void) {
    if (zemlo_lends_across) zemloOwnLendsAcross();
}
