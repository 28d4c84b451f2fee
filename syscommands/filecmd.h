// The file command and the subcommands it works itself.
#pragma once

#include "engine/core/interp.h"

int zemloCommandFile(zemloInterp *interp, int argc, char **argv, void *privdata);

// Subcommands worked here, each called with the file command's own words
// (argv[0] "file", argv[1] the subcommand, argv[2] the path).
namespace filecmd {

int volumes(zemloInterp *interp, int argc, char **argv);
int exepath(zemloInterp *interp, int argc, char **argv);
int dirname(zemloInterp *interp, int argc, char **argv);
int name(zemloInterp *interp, int argc, char **argv);
int extension(zemloInterp *interp, int argc, char **argv);
int normalize(zemloInterp *interp, int argc, char **argv);
int split(zemloInterp *interp, int argc, char **argv);
int pathcount(zemloInterp *interp, int argc, char **argv);
int isroot(zemloInterp *interp, int argc, char **argv);
int resolve(zemloInterp *interp, int argc, char **argv);
int pathstrip(zemloInterp *interp, int argc, char **argv);

int attributes(zemloInterp *interp, int argc, char **argv);
int executable(zemloInterp *interp, int argc, char **argv);
int readable(zemloInterp *interp, int argc, char **argv);
int writeable(zemloInterp *interp, int argc, char **argv);
int type(zemloInterp *interp, int argc, char **argv);
int stat_array(zemloInterp *interp, int argc, char **argv);
int runtype(zemloInterp *interp, int argc, char **argv);
int md5(zemloInterp *interp, int argc, char **argv);
int crc(zemloInterp *interp, int argc, char **argv);
int seek(zemloInterp *interp, int argc, char **argv);

}  // namespace filecmd
