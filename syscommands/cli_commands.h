// The commands of the interactive command loop: cli, load, run, prompt,
// logo and result.
#pragma once

#include "engine/core/interp.h"

int zemloCommandCli(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLoad(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRun(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPrompt(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLogo(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandResult(zemloInterp *interp, int argc, char **argv, void *privdata);
