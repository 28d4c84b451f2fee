// The table of math function names with their declared argument counts.
#pragma once

#include <stdint.h>

// Names in table order, then the end marker "error"; arities alongside.
extern const char *const zemloMathFunctionNames[41];
extern const int32_t zemloMathFunctionArities[41];
enum { ZEMLO_MATH_FUNCTION_COUNT = 40 };

// 1 when name is one of the 40 names ignoring case (not the end marker).
int zemloIsMathFunction(const char *name);
// Declared arity of the entry named exactly name (end marker included), or -1.
int zemloMathFunctionArity(const char *name);
