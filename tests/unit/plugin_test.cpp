// The module table and the command entries behind `lib`, with the test library
// built beside the test binary.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <regex>
#include <string>

#include "engine/plugin.h"
#include "engine/zemlo.h"
#include "incw/exe_folder.h"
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

namespace {

class PluginNames : public QuietInterpTest {
protected:
    void TearDown() override {
        zemlo_plugin_folder[0] = '\0';
        QuietInterpTest::TearDown();
    }
    // The file name that a failed load reports.
    std::string reported_file(const std::string &name) {
        const std::string script = "lib {" + name + "}";
        EXPECT_EQ(run(script), 1) << name;
        const std::string head = "lib: Failed to link to library ", tail = " at level 0 in root\r\n";
        std::string m = message();
        if (m.compare(0, head.size(), head) != 0 || m.size() < head.size() + tail.size() ||
            m.compare(m.size() - tail.size(), tail.size(), tail) != 0)
            return "unexpected message: " + m;
        return m.substr(head.size(), m.size() - head.size() - tail.size());
    }
    // The folder of the test libraries, padded with "./" so that the path of
    // zemlo_bare.so is exactly length characters long.
    static std::string padded_path(size_t length) {
        char *dir = get_exe_folder(nullptr);
        std::string folder = dir ? dir : ".";
        free(dir);
        const std::string file = "/zemlo_bare.so";
        std::string path = folder;
        while (path.size() + file.size() + 2 <= length) path += "/.";
        if (path.size() + file.size() < length) path += "/";
        return path + file;
    }
};

}  // namespace

// A name or path is cut at 260 characters and only then gets its extension,
// so a long one neither runs past the file name nor shows up twice.
TEST_F(PluginNames, NamesAndPathsAreCutBeforeTheExtension) {
    const std::string a258(258, 'a'), a300(300, 'a');
    const struct {
        std::string name, file;
    } cases[] = {
        {a258, a258 + ".so"},
        {std::string(260, 'a'), std::string(260, 'a') + ".so"},
        {a300, std::string(260, 'a') + ".so"},
        {"/tmp/" + a300, "/tmp/" + std::string(255, 'a') + ".so"},
        {"/tmp/" + std::string(253, 'a') + ".x", "/tmp/" + std::string(253, 'a') + ".x"},
        {"/tmp/" + std::string(253, 'a') + ".xyz", "/tmp/" + std::string(253, 'a') + ".x"},
    };
    for (const auto &c : cases) EXPECT_EQ(reported_file(c.name), c.file) << c.name.size();
}

TEST_F(PluginNames, APathOfExactlyTheLimitLoads) {
    const std::string at = padded_path(260);
    ASSERT_EQ(at.size(), 260u);
    // The bare plug-in lacks one of the exports it names, which fails the
    // command but leaves the library loaded and its other commands registered.
    run("lib {" + at + "}");
    EXPECT_NE(message().find("'tp_missing_cmd' in library " + at + " at level"), std::string::npos) << message();
    ASSERT_EQ(run("lib -loaded zemlo_bare"), 0);
    EXPECT_EQ(result(), "1");
    run("lib zemlo_bare -unload");
    ASSERT_EQ(run("lib -loaded zemlo_bare"), 0);
    EXPECT_EQ(result(), "0");
    // One character more cuts into the extension: ".s" is kept as it is.
    const std::string past = padded_path(261);
    ASSERT_EQ(past.size(), 261u);
    EXPECT_EQ(reported_file(past), past.substr(0, 260));
}

TEST_F(PluginNames, TheFolderAndTheNameShareTheLimit) {
    const std::string folder(259, 'f');
    snprintf(zemlo_plugin_folder, sizeof zemlo_plugin_folder, "%s", folder.c_str());
    EXPECT_EQ(reported_file("zz"), folder + "\\.so");
    EXPECT_EQ(reported_file(std::string(300, 'n')), folder + "\\.so");
    const std::string full(260, 'g');
    snprintf(zemlo_plugin_folder, sizeof zemlo_plugin_folder, "%s", full.c_str());
    EXPECT_EQ(reported_file("zz"), full + ".so");
}
