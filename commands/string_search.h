// Text searches, cutting at markers, taking characters, counting, splitting
// into arrays and lists, and UTF-16 text held in variables.
#pragma once

#include "engine/core/interp.h"

// Positions (1-based, 0 for "not found").
int zemloCommandInstr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrchr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrstr(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrstrr(zemloInterp *interp, int argc, char **argv, void *privdata);

// Cutting at a marker.
int zemloCommandStrto(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrtor(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStripto(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStriptor(zemloInterp *interp, int argc, char **argv, void *privdata);

// Taking characters and counting them.
int zemloCommandIndex(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLastchar(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandExtract(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandChomp(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCharcount(zemloInterp *interp, int argc, char **argv, void *privdata);

// Splitting.
int zemloCommandChartok(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrtok(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandStrsplit(zemloInterp *interp, int argc, char **argv, void *privdata);

// UTF-16 values: one C-locale unit per byte (bytes 1-255 both ways).
int zemloCommandWcharToString(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandWcharLength(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloStringToWchar(zemloInterp *interp, int argc, char **argv, void *privdata);
