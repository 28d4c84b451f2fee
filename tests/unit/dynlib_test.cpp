// Run-time libraries: found beside the executable and along the loader's path,
// never in the current folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/dynlib.h"
#include "platform/process_path.h"

namespace {

// Keeps the final slash, so a file name can be added directly: /opt/t/run gives /opt/t/. A path
// without a slash gives an empty text, because npos plus 1 wraps to 0.
std::string exe_folder() {
    std::string exe = os_exe_path();
    return exe.substr(0, exe.rfind('/') + 1);
}

// A file that can't be opened gives false, and so does an empty source, as inserting no characters
// sets the output's fail bit.
bool copy_file(const std::string &from, const std::string &to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in.good() && out.good();
}

}  // namespace

TEST(Dynlib, BareNameIsFoundBesideTheExecutable) {
    void *lib = dynlib_open("zemlo_testplug.so");
    ASSERT_NE(lib, nullptr) << "the test library is built beside the test binary";
    EXPECT_NE(dynlib_symbol(lib, "_get_export_count"), nullptr);
    EXPECT_EQ(dynlib_symbol(lib, "no_such_symbol"), nullptr);
    EXPECT_EQ(dynlib_close(lib), 1);
}

TEST(Dynlib, CurrentFolderIsNotSearchedButAPathIsOpenedAsGiven) {
    char tmpl[] = "/tmp/zemlo_dynlib_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    // The copy gets a name of its own, so the bare-name lookup can't succeed through the original
    // beside the executable.
    ASSERT_TRUE(copy_file(exe_folder() + "zemlo_testplug.so", dir + "/zemlo_cwd_only.so"));
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(dynlib_open("zemlo_cwd_only.so"), nullptr);
    void *lib = dynlib_open(".\\zemlo_cwd_only.so");  // a backslash separates too
    EXPECT_NE(lib, nullptr);
    dynlib_close(lib);
    // The process leaves the folder before it is removed, so later tests don't run in a deleted
    // one.
    ASSERT_EQ(chdir(old), 0);
    std::remove((dir + "/zemlo_cwd_only.so").c_str());
    rmdir(dir.c_str());
    EXPECT_EQ(dynlib_open(""), nullptr);
    EXPECT_EQ(dynlib_open(nullptr), nullptr);
}
