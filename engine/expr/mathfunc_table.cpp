/*
 * Looks up math function names in two parallel arrays, where one index gives both a name and its
 * declared argument count.
 */
#include "engine/expr/mathfunc_table.h"

#include <string.h>

#include "incw/heapstr.h"

const char *const zemloMathFunctionNames[41] = {
    "abs",   "acos",     "asin",  "atan",  "bool",     "ceil",  "decr",  "div",   "cos",
    "cosh",  "degrees",  "double", "exp",  "fib",      "fix",   "floor", "fmod",  "fraction",
    "hypot", "incr",     "int",   "integral", "log",   "log10", "max",   "min",   "mul",
    "pow",   "rand",     "rnd",   "round", "sgn",      "sin",   "sinh",  "sqr",   "sqrt",
    "srand", "tan",      "tanh",  "wide",  "error"};

// Entry k belongs to name k, so an insertion must be made in both arrays at the same place.
const int32_t zemloMathFunctionArities[41] = {
    1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1,
    1, 1, 1, 2, 2, 2, 2, 0, 2, 2, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1};

int zemloIsMathFunction(const char *name) {
    if (!name || !*name) return 0;
    for (int i = 0; i < ZEMLO_MATH_FUNCTION_COUNT; i++)
        if (equal_nocase(name, zemloMathFunctionNames[i])) return 1;
    return 0;
}

int zemloMathFunctionArity(const char *name) {
    if (!name) return -1;
    // The bound is inclusive so that the end marker at index 40 is found too; the match is
    // case-sensitive.
    for (int i = 0; i <= ZEMLO_MATH_FUNCTION_COUNT; i++)
        if (strcmp(name, zemloMathFunctionNames[i]) == 0) return zemloMathFunctionArities[i];
    return -1;
}
