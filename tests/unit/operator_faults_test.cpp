// Operands that would trap or shift out of range on the processor: each gives
// the operator's error code and leaves the previous result in place.
#include <gtest/gtest.h>

#include <string>

#include "engine/zemlo.h"
#include "tests/unit/test_interp.h"

namespace {

class OperatorFaults : public StartedInterpTest {};

TEST_F(OperatorFaults, TrappingOperandsReportInsteadOfRaising)
{
    struct Case { const char *op; int code; const char *result; };
    const Case cases[] = {
        {"/ -9223372036854775808 -1", 1, "keep"},
        {"% -9223372036854775808 -1", 1, "keep"},
        {"/= m -1", 1, "keep"},
        {"% 5 0", 1, "keep"},
        {"% 5.5 0", 1, "keep"},
        {"/ 5 0", 1, "0"},
        {"/ 5.5 0.0", 1, "0"},
        {"** 2 63", 1, "keep"},
        {"<< 1 -1", 1, "keep"},
        {">> 1 -1 8", 1, "keep"},
        {"** 2 64", 0, "0"},
        {"** -2 63", 1, "keep"},
        {"% -9223372036854775808 1", 0, "0"},
        {"% 1e300 1.0", 0, "0.000000000000000"},
        {"% 10000000000.0 3.0", 0, "16442450944.000000000000000"},
        {"<< 1 320", 0, "0"},
        {"<< 1 300", 0, "17592186044416"},
        {">> -1 300 8", 0, "255"},
        {"/ -9223372036854775808 1", 0, "-9223372036854775808"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(std::string("set m -9223372036854775808; set r keep; ") + c.op), c.code) << c.op;
        EXPECT_EQ(result(), c.result) << c.op;
    }
}

} // namespace
