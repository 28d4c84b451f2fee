// The built library as a loader sees it: its exports and a command called
// through them with stand-in host routines.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Text of the latest result handed over through set_result, read by the test after each command.
std::string g_result;
int set_result(void *, const char *text, int) {
    // A null text becomes an empty string, as std::string may not be assigned a null pointer.
    g_result = text ? text : "";
    return 0;
}

template <typename T>
T sym(void *lib, const char *name) {
    // dlsym gives null for a name the library does not export, so the result needs a check before
    // it is called.
    return reinterpret_cast<T>(dlsym(lib, name));
}

}  // namespace

TEST(Module, ExportsAndOneCommandCalledThroughThem) {
    // Set before the library is loaded, so it is in place however early the library reads the
    // environment.
    setenv("ZEMLO_WIN_HEADLESS", "1280x720", 1);
    void *lib = dlopen(ZWIN_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto count = sym<int (*)()>(lib, "_get_export_count");
    auto functions = sym<const char **(*)()>(lib, "_get_function_list");
    auto commands = sym<const char **(*)()>(lib, "_get_command_list");
    auto version = sym<int (*)()>(lib, "_get_dll_version");
    auto date = sym<const char *(*)()>(lib, "_get_dll_date");
    auto comment = sym<const char *(*)()>(lib, "_get_dll_comment");
    auto init = sym<void (*)()>(lib, "_lib_init");
    auto cleanup = sym<int (*)(int)>(lib, "_lib_cleanup");
    using Export = int (*)(void *, void *, void *, void *, void *, void *, void *, void *, void *, void *, void *,
                           void *, void *, void *, void *, void *, void *);
    auto routines = sym<Export>(lib, "_export_common_routines");
    ASSERT_TRUE(count && functions && commands && version && date && comment && init && cleanup && routines);
    ASSERT_EQ(count(), 2);
    EXPECT_STREQ(commands()[0], "win");
    EXPECT_STREQ(commands()[1], "pealtone");
    EXPECT_GT(version(), 0);
    EXPECT_NE(std::strlen(date()), 0u);
    EXPECT_NE(comment(), nullptr);
    // Only the exports are visible: the drawing code stays inside.
    EXPECT_EQ(dlsym(lib, "_ZN4zwin9draw_lineERNS_6CanvasEiiiijj"), nullptr);

    init();
    // The tenth argument is the only routine supplied; the other sixteen stay null.
    void *setr = reinterpret_cast<void *>(&set_result);
    EXPECT_EQ(routines(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, setr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              17);
    using Cmd = int (*)(void *, int, char **, void *);
    // The list holds exported symbol names, so the command's function is found by looking up its
    // first entry.
    Cmd win = sym<Cmd>(lib, functions()[0]);
    ASSERT_NE(win, nullptr);
    // Writable arrays, because the command takes char ** and a string literal is const.
    char w0[] = "win", w1[] = "create", w2[] = "columns";
    char *create[] = {w0, w1};
    char *columns[] = {w0, w2};
    int dummy_interp = 0;
    EXPECT_EQ(win(&dummy_interp, 2, create, nullptr), 0);
    EXPECT_EQ(g_result, "1");
    EXPECT_EQ(win(&dummy_interp, 2, columns, nullptr), 0);
    // 1280 pixels hold 160 columns of 8 pixels.
    EXPECT_EQ(g_result, "160");
    // Must come before dlclose, after which the pointers from dlsym may no longer lead to mapped
    // code.
    EXPECT_EQ(cleanup(0), 0);
    dlclose(lib);
}
