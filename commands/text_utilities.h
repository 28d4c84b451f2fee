// Small commands that shape or test a text: trailing separators, URL
// encoding, line wrapping, characters from codes, stretch comparison,
// joining trimmed words, first characters and in-place character edits.
#pragma once

#include "engine/core/interp.h"

// New heap strings (the caller frees); NULL for an empty or NULL text.
char *url_encode(const char *text);
char *url_decode(const char *text);

int zemloCommandAddslash(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUrlencode(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandUrldecode(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandWrap(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandChr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCmp(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandConcat(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFirstChar(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandReplacechar(zemloInterp *interp, int argc, char **argv, void *privdata);
