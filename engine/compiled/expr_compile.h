// The compiler of expression texts into the compiled form (code.h). It reads
// a text as zemloEvalExpr does: its working copy (braces dropped round their
// text, each bracketed command a child script whose value stands in the copy
// as a marker "\x01" + two letters + "\x02"), then the left-to-right scan of
// the copy, step by step as the scanner takes it, writing for each operator
// the instruction that applies it. The scanner's course depends on the
// values met only where a value may be missing (a child, a group or a call
// that gives nothing, an operator that fails inside a group): the program
// follows the course where every value is there, and notes where the
// scanner takes up again otherwise. A text whose course the compiler cannot
// follow (a report the scan itself makes, a value joined to written text,
// too many children) compiles to a program that is always scanned.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/compiled/code.h"

namespace compiled {

// Most children an expression may have here (two letters a marker).
const size_t kMostChildren = 26 * 26;

// Compiles text. With probes (the texts of a shape's numbers, expr_store.h),
// each literal that is one of them, or a sign and one, becomes a parameter;
// a program in which a probe stands anywhere else is not compiled.
std::shared_ptr<const Code> compile_expression(const std::string &text,
                                               const std::vector<std::string> *probes = nullptr);

// The marker of child k in a working copy, and whether p starts one (its
// child in *k).
std::string child_marker(size_t k);
bool read_child_marker(const char *p, size_t *k);
const size_t kMarkerLength = 4;

}  // namespace compiled
