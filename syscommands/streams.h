// Stream handles handed to scripts, and the commands over them. A handle is
// the decimal number `open` gave; every handle word is looked up in the set of
// open streams, never taken as an address.
#pragma once

#include <stdio.h>

#include "engine/core/interp.h"

// The open stream for a handle number, or NULL when it is not one that `open` gave.
FILE *zemloStreamFromHandle(long handle);
// Records a stream that `open` opened; returns its handle number (0 on failure).
long zemloStreamAdd(FILE *stream);
// Forgets a handle (close); 1 when it was open.
int zemloStreamRemove(long handle);
// Notes a write through the handle and whether it reached the stream. Once
// one has failed, the handle's flush and close fail too, so that a file that
// lost data never passes for whole.
void zemloStreamNoteWrite(long handle, bool ok);
// 1 when a write through the handle failed, also one that failed when the
// runtime flushed the stream on its own; for handle 0, through any handle.
int zemloStreamWriteFailed(long handle);

int zemloCommandPuts(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandEcho(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandOpen(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandClose(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandEof(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandFlush(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGets(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRead(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRewind(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandTell(zemloInterp *interp, int argc, char **argv, void *privdata);
// `file seek HANDLE OFFSET ?ORIGIN?`, called with "seek" as argv[0].
int zemloFileSeek(zemloInterp *interp, int argc, char **argv);
