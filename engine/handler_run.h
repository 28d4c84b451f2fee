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

// Every error report tells this unit, so that the handler it belongs to fails.
void zemloNoteReport(void);
