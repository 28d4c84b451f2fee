// A command handler run as a command: a failure it reported itself is its
// failure, whatever code it hands back.
#pragma once

#include "engine/interp.h"

// Calls handler. When the handler itself reported an error (not a nested
// script it ran, whose failures it may catch, as `catch` does) and then
// returns 0, the answer is 1: a report handed to on_error or dropped while
// on_error runs makes zemloReportError answer 0, and that 0 is no success.
int zemloRunHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv,
                    void *privdata);

// Calls handler and gives its code, as every caller of a handler it found in
// the command table must: a library's handler runs as a raw writer
// (engine/kept_forms.h), since it may write variable records directly. While
// no library registered one (zemlo_plugin_handlers_known is false, kept by
// engine/plugin.cpp), that is a plain call.
extern bool zemlo_plugin_handlers_known;
int zemloCallCheckedHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata);
inline int zemloCallHandler(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata) {
    if (zemlo_plugin_handlers_known) return zemloCallCheckedHandler(interp, handler, argc, argv, privdata);
    return handler(interp, argc, argv, privdata);
}

// Every error report tells this unit, so that the handler it belongs to fails.
void zemloNoteReport(void);
