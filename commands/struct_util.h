// Helpers shared by the struct units: constness of a write target, the
// result and the level for messages. Finding members and blocks is the
// engine's (engine/vars/struct_fields.h).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "engine/core/interp.h"
#include "engine/vars/struct_fields.h"

struct zemloVar;

namespace structcmd {

// A struct or field that must not be written: it is a constant, or the struct
// whose block holds it is.
bool is_const_target(const zemloVar *v);
// Reports the refusal when v is such a target.
bool refuse_const(zemloInterp *interp, const char *cmd, const char *name, const zemloVar *v);

// Appends a copy of text to an argument array; returns the new count.
// A new argument array holding the texts, made in one step (growing one by
// one copies the array for every item).
int make_argv(char ***list, const std::vector<std::string> &items);

void set_result(zemloInterp *interp, const std::string &text);
void set_result_i64(zemloInterp *interp, int64_t n);
int level(zemloInterp *interp);

}  // namespace structcmd
