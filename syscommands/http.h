// `http`: GET and HEAD requests over plain HTTP.
#pragma once

#include "engine/core/interp.h"

int zemloCommandHttp(zemloInterp *interp, int argc, char **argv, void *privdata);
