// Subcommands of `string` that have no standalone command. Each takes the
// whole command's words: argv[0] "string", argv[1] the subcommand.
#pragma once

#include <string>

#include "engine/core/interp.h"
#include "engine/vars/variables.h"

namespace strsub {

typedef int (*Handler)(zemloInterp *interp, int argc, char **argv);

// Case and order.
int tolower_text(zemloInterp *interp, int argc, char **argv);
int toupper_text(zemloInterp *interp, int argc, char **argv);
int totitle(zemloInterp *interp, int argc, char **argv);
int initcaps(zemloInterp *interp, int argc, char **argv);
int reverse(zemloInterp *interp, int argc, char **argv);
// Tests and characters.
int isempty(zemloInterp *interp, int argc, char **argv);
int length(zemloInterp *interp, int argc, char **argv);
int is_alpha(zemloInterp *interp, int argc, char **argv);
int is_alnum(zemloInterp *interp, int argc, char **argv);
int equal(zemloInterp *interp, int argc, char **argv);
int index(zemloInterp *interp, int argc, char **argv);
int repeat(zemloInterp *interp, int argc, char **argv);
// Trimming.
int trim(zemloInterp *interp, int argc, char **argv);
int trimleft(zemloInterp *interp, int argc, char **argv);
int trimright(zemloInterp *interp, int argc, char **argv);
// Building.
int toarray(zemloInterp *interp, int argc, char **argv);
int replace(zemloInterp *interp, int argc, char **argv);
int range(zemloInterp *interp, int argc, char **argv);

// The text word argv[2] of a subcommand; with a last word "-var" (and at
// least var_argc words) the plain variable of that name supplies it, and var
// is set so that a changed text can be written back.
struct Operand {
    std::string text;
    zemloVar *var = nullptr;
    const char *cmd = nullptr;   // with var: the command and the name, for a refusal
    const char *name = nullptr;
};
Operand operand(zemloInterp *interp, int argc, char **argv, int var_argc);
// The plain variable name, when there is one, as the operand of cmd.
void by_name(zemloInterp *interp, const char *cmd, const char *name, Operand &op);
// Sets the result and, for a variable operand, writes the text back; a
// constant operand is refused instead (code 1).
int finish(zemloInterp *interp, const Operand &op, const std::string &text);

}  // namespace strsub
