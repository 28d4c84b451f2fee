// Error, exception and arity reporting in the one message format, completion
// code names and the process-wide call-trace stack.
#pragma once

#include <stdint.h>

#include "engine/core/interp.h"

class Stack;

// Error-code messages 0..7 ("No error" ... "Error").
extern const char *const zemloErrorMessages[8];

// Call-trace stack: one summary line per running command while stack tracing is on.
Stack &zemloCallTrace();
// 1 while the on_error command runs (reports are dropped meanwhile).
extern int32_t zemlo_on_error_guard;
// One-shot mute set by `try`/`catch -quiet`: the next report stores but prints nothing.
extern int32_t zemlo_report_mute;
// Source-line marker read by exception and fatal reports.
extern int32_t zemlo_current_line;
// Counts the calls of zemloReportError, so a caller can tell whether a
// command it ran reported its failure.
extern uint64_t zemlo_report_serial;

// Both have C linkage: a plug-in written in C finds them by these names in the
// running program (docs/linux.md lists what it offers).
extern "C" int zemloReportError(zemloInterp *interp, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
extern "C" void zemloReportException(const char *where, const char *detail);
int zemloArityError(zemloInterp *interp, int argc, char **argv);
int zemloSetErrorCode(zemloInterp *interp, int code, const char *text);
const char *zemloReturnCodeName(zemloInterp *interp, int code);
int zemloCallOnError(zemloInterp *interp);
int print_masked_controls(char replacement, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// Whether the last zemloReportError printed its text (eval prints a context
// line after a not-found message only then).
int zemloLastReportShown();
