// The date, time and clock commands.
#pragma once

#include "engine/core/interp.h"

int zemloCommandTimer(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTicks(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTime(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandNow(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDateserial(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDate(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDateToCtime(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsLeapyear(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDayOfWeek(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsDate(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsDst(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandClock(zemloInterp *interp, int argc, char **argv, void *privdata);

// The clock command's helpers: local time of epoch seconds by a strftime
// pattern (a new heap string, NULL when the time cannot be converted), a
// date text as epoch seconds (*error 0 on success, else 1..6), and setting
// one variable of `clock split` (0 set, 2 skipped, 1 after a reported error).
char *zemloClockFormat(long long seconds, const char *pattern);
long long zemloClockScan(const char *text, long *error);
int zemloClockSplitSetVar(zemloInterp *interp, const char *name, long long value);
