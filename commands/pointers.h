// Addresses as decimal numbers: taking them, reading and writing through
// them (always through the memory guard), and the radix-literal reader.
#pragma once

#include <stdint.h>

#include "engine/core/interp.h"

// Reads a number literal (0x/&h, 0b/&b, 0o, a leading 0, or decimal). Returns
// 0 when text is not numeric, else a positive kind; *width is the byte width
// the literal's digits imply (0 for decimal).
short zemloParseRadixLiteral(const char *text, int64_t *value, int *width);

int zemloCommandAddressOf(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandAddressOfb(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandOfAddress(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandOfAddressb(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSetb(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandSizeof(zemloInterp *interp, int argc, char **argv, void *privdata);
