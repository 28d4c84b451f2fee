// What evaluation commands leave behind: apply's temporary proc, interp's
// current-interpreter pointer, source's argc and argv.
#include <gtest/gtest.h>

#include <string>

#include "engine/zemlo.h"
#include "tests/unit/test_interp.h"

namespace {

class Evaluation : public StartedInterpTest {};

TEST_F(Evaluation, ApplyRemovesItsTemporaryProc)
{
    // The temporary proc must be gone after success, after failure and with a third list element;
    // a leftover would raise the count.
    int before = interp.count;
    ASSERT_EQ(run("apply {{x} {* $x 3}} 4"), 0);
    EXPECT_EQ(result(), "12");
    EXPECT_EQ(run("apply {{} {error inside}} x"), 1);
    EXPECT_EQ(run("apply {{a} {return $a} ns} 9"), 0);
    EXPECT_EQ(result(), "9");
    EXPECT_EQ(interp.count, before);
}

TEST_F(Evaluation, InterpRestoresTheCurrentInterpreter)
{
    for (const char *script : {"interp {set a 1}", "interp {error x}", "interp {exit 3}", "interp {} -var nosuch",
                               "interp {return 1}"}) {
        // The return codes differ between these scripts and are ignored: only the pointer matters.
        run(script);
        EXPECT_EQ(_pglobal_interp, &interp) << script;
    }
    ASSERT_EQ(run("set v 41; interp {+ $v 1} -var v"), 0);
    // This gives 42 only if -var carries 41 into the inner interpreter and the argument of exit
    // comes back as the result.
    ASSERT_EQ(run("interp {exit [+ $v 1]} -var v"), 0);
    EXPECT_EQ(result(), "42");
}

TEST_F(Evaluation, SourceKeepsItsArgsWhenTheCallerHadNone)
{
    const char *dir = getenv("ZEMLO_TEST_DATA");
    ASSERT_NE(dir, nullptr);
    std::string file = std::string(dir) + "/scripts/control/sourced.txt";
    ASSERT_EQ(run("source {" + file + "} one"), 0);
    EXPECT_EQ(result(), "file result");
    // argc stays readable after source returns, although the caller never set it.
    ASSERT_EQ(run("set argc"), 0);
    EXPECT_EQ(result(), "2");
}

} // namespace
