// format, printf and scan: C-like formats parsed and carried out here, so a
// script's format never reaches the C library's formatted I/O as it stands.
#pragma once

#include <string>

#include "engine/core/interp.h"

int zemloCommandFormat(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandPrintf(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandScan(zemloInterp *interp, int argc, char **argv, void *privdata);

// Builds the text of `format` from argv[1] (the format) and the value words
// after it; on failure reports, and returns 1 with out unspecified.
int zemloFormatText(zemloInterp *interp, int argc, char **argv, std::string &out);

// Bounds that keep one conversion's output in reason: the rebuilt
// specification, a numeric or character piece, and a width or precision.
enum {
    ZEMLO_FORMAT_SPEC_MAX = 255,
    ZEMLO_FORMAT_PIECE = 1024,
    ZEMLO_FORMAT_FIELD_MAX = 1 << 20
};
