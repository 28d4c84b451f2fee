// The parts of info that look at frames, variables and procs.
#pragma once

#include "engine/core/interp.h"

namespace info {

// Names of the variables of the current frame (root: the root frame) that
// match pattern, as a list sorted without regard to case.
int variable_list(zemloInterp *interp, bool root, const char *pattern, bool nocase, bool constants_only);
// info vars|locals|globals pattern ?-nocase? ?-const? (argv[0] "info").
int variable_list_command(zemloInterp *interp, int argc, char **argv);
int level_words(zemloInterp *interp, int argc, char **argv);
int proc_default(zemloInterp *interp, int argc, char **argv);
int proc_args(zemloInterp *interp, int argc, char **argv);
int proc_body(zemloInterp *interp, int argc, char **argv);
int argument_count(zemloInterp *interp, int argc, char **argv);
// info exists ?-nocase? name.
int exists(zemloInterp *interp, int argc, char **argv);
// The registered names (procs only when asked) matching pattern (NULL: all).
int command_list(zemloInterp *interp, const char *pattern, bool procs_only);

}  // namespace info
