// The module table and the command entries behind `lib`, with the test library
// built beside the test binary.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/plugin.h"
#include "engine/zemlo.h"
#include "tests/unit/test_interp.h"

namespace {

using Interp = TestInterp;

}  // namespace

TEST(PluginTable, LoadReplaceAndUnloadKeepTheTableRight) {
    Interp t;
    ASSERT_EQ(t.eval("lib zemlo_testplug"), 0) << t.result();
    ASSERT_EQ(zemlo_module_count, 1);
    EXPECT_STREQ(zemlo_modules[0].name, "zemlo_testplug");
    zemloCmd *cmd = zemloGetCommand(&t.in, "tp_count");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->privdata, nullptr);
    EXPECT_EQ(cmd->is_proc, 0);

    ASSERT_EQ(t.eval("lib ZEMLO_TESTPLUG -replace"), 0);
    EXPECT_EQ(zemlo_module_count, 1) << "a replaced library is not listed twice";

    ASSERT_EQ(t.eval("lib zemlo_testplug -info"), 0);
    EXPECT_TRUE(std::regex_match(t.result(), std::regex("1\\.23 1 May 2023 0x[0-9a-f]+"))) << t.result();

    ASSERT_EQ(t.eval("lib zemlo_testplug -unload"), 0);
    EXPECT_EQ(t.result(), "2");
    EXPECT_EQ(zemlo_module_count, 0);
    EXPECT_EQ(zemlo_modules, nullptr) << "an empty table releases its array";
    EXPECT_EQ(zemloGetCommand(&t.in, "tp_count"), nullptr);
    EXPECT_EQ(zemloGetCommand(&t.in, "tp_busy"), nullptr);
}

TEST(PluginTable, LaterEntriesMoveUpWhenOneGoes) {
    Interp t;
    ASSERT_EQ(t.eval("lib zemlo_testplug"), 0);
    ASSERT_EQ(t.eval("lib zemlo_bare -nocomplain"), 0);
    ASSERT_EQ(zemlo_module_count, 2);
    ASSERT_EQ(t.eval("lib zemlo_testplug -unload"), 0);
    ASSERT_EQ(zemlo_module_count, 1);
    EXPECT_STREQ(zemlo_modules[0].name, "zemlo_bare");
    // The names were taken when the second library came, so none is left.
    EXPECT_EQ(zemloGetCommand(&t.in, "tp_busy"), nullptr);
    ASSERT_EQ(t.eval("lib -modules"), 0);
    EXPECT_EQ(t.result(), "zemlo_bare");
    // Its missing function is reported again, so the unload fails, yet it is done.
    ASSERT_EQ(t.eval("lib zemlo_bare -unload"), 1);
    EXPECT_EQ(zemlo_module_count, 0);
}
