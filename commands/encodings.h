// Digests, hexadecimal, Base64, the keyed XOR scramble and byte strings in
// variables (`binary`).
#pragma once

#include "engine/core/interp.h"

int zemloCommandMd5(zemloInterp *interp, int argc, char **argv, void *privdata);
// Also serves `file md5`.
int zemloCommandMd5File(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandToHex(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFromHex(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandBase64(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandEncrypt(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDecrypt(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandBinary(zemloInterp *interp, int argc, char **argv, void *privdata);
