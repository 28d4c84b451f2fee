// Numbers in other notations and back: radixes, C-type casts, bit reversal,
// rounding, fractions, thousands separators, character codes, IPv4
// addresses, date serials and packed number strings.
#pragma once

#include <stdint.h>

#include "engine/core/interp.h"

// Radixes.
int zemloCommandIntToHex(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIntToOct(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIntToBin(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandHexToInt(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandOctToInt(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandBinToInt(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandConvBase(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandBaseConv(zemloInterp *interp, int argc, char **argv, void *privdata);

// Casts (one handler for char ... double) and bit reversal.
int zemloCommandCast(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandBit(zemloInterp *interp, int argc, char **argv, void *privdata);

// Rounding, fractions and separators.
int zemloCommandRound(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandVFract(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandComma(zemloInterp *interp, int argc, char **argv, void *privdata);

// Characters, addresses, date serials and packed numbers.
int zemloCommandAsc(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIpToLong(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLongToIp(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMkn(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsoToDouble(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDoubleToCtime(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCtimeToDouble(zemloInterp *interp, int argc, char **argv, void *privdata);

// The integer readers of these commands. Reader A: 0x/&h hexadecimal (all 64
// bits), 0b/&b binary and 0o octal as 32-bit values sign-extended, else
// atoi64. Reader B: 0x, 0b, 0o, &h, &b as 64-bit values, else atoi64; an
// unknown '&' prefix sets *bad.
int64_t conv_read_prefix_a(const char *text);
int64_t conv_read_prefix_b(const char *text, bool *bad, bool *integral);

// Whether the leading decimal number of text, as atof reads it, carries an
// exponent ("1e3", "2.5E-2"): such a number is no integer text.
bool conv_has_exponent(const char *text);
