// An interpreter working inside a fresh temporary folder, with reported
// errors kept off the output; the folder and the current folder are restored.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/unit/child_run.h"
#include "tests/unit/temp_dir.h"
#include "tests/unit/test_interp.h"

class FilesTest : public QuietInterpTest {
protected:
    void SetUp() override {
        QuietInterpTest::SetUp();
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd);
        QuietInterpTest::TearDown();
    }
    // Runs a script and gives its result; the code lands in `code`.
    std::string eval(const std::string &script) {
        code = run(script);
        return result();
    }
    std::string error_msg() {
        zemloVar *v = zemloGetVar(&interp, "errorMsg", 0);
        return v && v->val ? v->val : "";
    }
    std::string var(const char *name) {
        zemloVar *v = zemloGetVar(&interp, name, -1);
        return v && v->val ? std::string(v->val, v->length > 0 ? (size_t)v->length : strlen(v->val)) : "<none>";
    }
    std::string write(const std::string &name, const std::string &bytes) { return dir.write(name, bytes); }
    std::string slurp(const std::string &name) {
        std::ifstream in(dir.at(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string &name) { return std::filesystem::exists(std::filesystem::symlink_status(dir.at(name))); }
    static void read_only(const std::string &path) { chmod(path.c_str(), 0444); }
    static bool as_root() { return geteuid() == 0; }
    // The names in the test's folder: what a failed write must not leave behind.
    std::set<std::string> names() {
        std::set<std::string> found;
        for (const auto &e : std::filesystem::directory_iterator(dir.path)) found.insert(e.path().filename());
        return found;
    }
    // Files may not grow past this in a child run: a write of more fails
    // half-way, as on a full disk.
    static const rlim_t kFullDiskAt = 20480;
    // Runs a script in a child whose files stop at kFullDiskAt bytes; true when
    // it answered `want` with code 0.
    bool answers_on_full_disk(const std::string &script, const std::string &want) {
        return run_in_child([&] { return eval(script) == want && code == 0 ? 0 : 1; }, kFullDiskAt) == 0;
    }

    TempDir dir;
    std::filesystem::path old_cwd;
    int code = 0;
};
