// The one size limit of every value, and what a command that runs out of
// memory or past that limit leaves behind: a report and code 1, however deep
// inside the command it happened.
#pragma once

#include <stddef.h>

#include "engine/core/interp.h"

// The longest text a value, a result or a word holds: their lengths are
// 32-bit, with room left for the NUL and the allocator's rounding.
const size_t ZEMLO_VALUE_MAX = 0x7FFFFFF0u;

// "CMD: Memory allocation at level %i in %s" with ::errorCode 5, after
// releasing the result; returns 1.
int zemloReportNoMemory(zemloInterp *interp, const char *cmd);
// "CMD: Result too long at level %i in %s"; returns 1.
int zemloReportTooLong(zemloInterp *interp, const char *cmd);

// Throws std::length_error when n bytes would pass ZEMLO_VALUE_MAX: for a
// builder that is deep inside a command, whose dispatch then reports it.
void zemloCheckValueLength(size_t n);

// Calls a command handler. A std::bad_alloc or std::length_error it throws,
// or a heap string, result or value it could not allocate, ends it with the
// report above and code 1 (a handler that reported a failure of its own
// keeps that report).
int zemloCallGuarded(zemloInterp *interp, zemloCmdFunc handler, int argc, char **argv, void *privdata);

// Inside a catch-all guard of a handler: passes running out of memory (and
// a value past the limit) on to the dispatch, so that it is reported as such.
void zemloPassOnNoMemory();
