// The support library's system queries: the Windows version over emulated
// versions, accounts and rights, temporary names, network and memory figures.
#include <stdlib.h>

#include <filesystem>

#include "incw/accounts.h"
#include "incw/netinfo.h"
#include "incw/procmem.h"
#include "incw/sysstring.h"
#include "incw/tempname.h"
#include "incw/winver.h"
#include "platform/privileges.h"
#include "temp_dir.h"
#include "test_interp.h"

namespace {

// Emulates a Windows version for the length of a block. The destructor ends the emulation even
// when a failed ASSERT leaves the test early, so later tests get the default again. The address of
// the caller's object is handed over, so that object should outlive the scope.
struct EmulationScope {
    explicit EmulationScope(const EmulatedWindows &w) { emulate_windows(&w); }
    ~EmulationScope() { emulate_windows(nullptr); }
};

// Gives the true numbers and the compatibility numbers the same values; a test that needs the two
// to disagree changes the compat fields afterwards.
EmulatedWindows windows(unsigned major, unsigned minor, unsigned build, const char *sp = "") {
    EmulatedWindows w;
    w.major = w.compat_major = major;
    w.minor = w.compat_minor = minor;
    w.build = w.compat_build = build;
    w.service_pack = sp;
    return w;
}

// No scope is set up, so these are the defaults: true version 10.0 build 19045, compatibility
// version 6.2. The two differ, which shows which source each query reads.
TEST(WindowsVersion, TheEmulatedWindows10) {
    unsigned major = 0, minor = 0, build = 0;
    EXPECT_EQ(get_windows_version(&major, &minor, &build), 1);
    EXPECT_EQ(major, 10u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(build, 19045u);
    EXPECT_EQ(os_major_version(), 6u) << "the ordinary call gives the compatibility version";
    EXPECT_EQ(os_minor_version(), 2u);
    EXPECT_STREQ(windows_version_name(), "Unknown Version") << "the table ends before 10.0";
    EXPECT_STREQ(os_version_string(), "10.0");
    EXPECT_EQ(os_build_number(), 19045u);
    ASSERT_NE(os_service_pack(), nullptr);
    EXPECT_STREQ(os_service_pack(), "");
    char *b = os_version_bstr();
    EXPECT_STREQ(b, "10.0");
    // This text is released with sys_string_free, not with free as the account and message texts
    // are.
    sys_string_free(b);
    EXPECT_EQ(is_wow64(), 0);
}

// Each row is emulated in turn. In the service pack column an empty string and nullptr mean
// different things: the rows from 5.2 up report an empty text when they have no pack, while the
// 3.x and 4.x rows report none at all. The 10.10 row shows that the cut applies to the name's key
// and not to the version text.
TEST(WindowsVersion, NamesNumbersAndServicePacks) {
    struct Case {
        EmulatedWindows w;
        const char *name, *version;
        unsigned build;
        const char *service_pack;  // nullptr: none
    } cases[] = {
        {windows(6, 1, 7601, "Service Pack 1"), "7/Server 2008R2", "6.1", 7601, "Service Pack 1"},
        {windows(5, 2, 3790), "2003/XP64", "5.2", 3790, ""},
        {windows(6, 3, 9600), "8.1/Server 2012R2", "6.3", 9600, ""},
        // Old systems: the ordinary call alone, a two-digit minor version.
        {windows(4, 0, 1381), "NT", "4.00", 1381, nullptr},
        {windows(4, 10, 1998), "Unknown Version", "4.10", 1998, nullptr},  // key "4.10", not "4.1"
        {windows(4, 90, 3000), "Unknown Version", "4.90", 3000, nullptr},
        {windows(3, 51, 1057), "NT", "3.51", 1057, nullptr},
        {windows(10, 10, 5), "Unknown Version", "10.10", 5, ""},  // key cut to "10.1"
    };
    for (const Case &c : cases) {
        EmulationScope scope(c.w);
        EXPECT_STREQ(windows_version_name(), c.name) << c.version;
        EXPECT_STREQ(os_version_string(), c.version);
        EXPECT_EQ(os_build_number(), c.build) << c.version;
        if (c.service_pack) {
            EXPECT_STREQ(os_service_pack(), c.service_pack) << c.version;
        } else {
            EXPECT_EQ(os_service_pack(), nullptr) << c.version;
        }
    }
}

TEST(WindowsVersion, WithoutTheKernelsVersionCall) {
    // XP without the call: the ordinary call's numbers; no build, no version text.
    EmulatedWindows xp = windows(5, 1, 2600, "Service Pack 3");
    xp.has_rtl_get_version = false;
    {
        EmulationScope scope(xp);
        EXPECT_STREQ(windows_version_name(), "XP");
        // The name still comes out as XP because it can fall back on the ordinary call, but the
        // build and the version text do not: they read 0 and 0.0 although 5.1.2600 is emulated.
        EXPECT_EQ(os_build_number(), 0u);
        EXPECT_STREQ(os_version_string(), "0.0");
    }
    // 8.1 seen as 8 by the ordinary call: the probes find the true numbers.
    EmulatedWindows probed = windows(6, 3, 9600);
    // The ordinary call now says 6.2.9200 while the truth is 6.3.9600, so the result tells whether
    // the probes or the ordinary call supplied the numbers.
    probed.compat_minor = 2, probed.compat_build = 9200;
    probed.has_rtl_get_version = false;
    {
        EmulationScope scope(probed);
        unsigned major = 0, minor = 0, build = 0;
        EXPECT_EQ(get_windows_version(&major, &minor, &build), 1);
        EXPECT_EQ(major, 6u);
        EXPECT_EQ(minor, 3u);
        EXPECT_EQ(build, 9600u);
        EXPECT_STREQ(windows_version_name(), "8.1/Server 2012R2");
    }
    // The probes try majors 6 and 7 only, so 10.0 stays unknown.
    EmulatedWindows ten;
    ten.has_rtl_get_version = false;
    {
        EmulationScope scope(ten);
        // Starting from 9 proves that the query writes all three numbers: it reports success, yet
        // gives 0.0.0.
        unsigned major = 9, minor = 9, build = 9;
        EXPECT_EQ(get_windows_version(&major, &minor, &build), 1);
        EXPECT_EQ(major + minor + build, 0u);
    }
    // Without the probing functions the query fails.
    EmulatedWindows none = probed;
    none.has_version_probes = false;
    {
        EmulationScope scope(none);
        // Left unset because a return of 0 is expected and the values are not read after it.
        unsigned major, minor, build;
        EXPECT_EQ(get_windows_version(&major, &minor, &build), 0);
        EXPECT_STREQ(windows_version_name(), "Unknown Version");
    }
}

TEST(WindowsVersion, Wow64) {
    EmulatedWindows w;
    w.wow64 = true;
    {
        EmulationScope scope(w);
        EXPECT_EQ(is_wow64(), 1);
    }
    // The emulated process still runs under WOW64, but with the query function gone the answer is
    // 0, not an error.
    w.has_wow64_query = false;
    EmulationScope scope(w);
    EXPECT_EQ(is_wow64(), 0);
}

TEST(Accounts, IdentifiersAndRights) {
    char *sid = get_account_sid("root");
    // S-1-22-1 is the prefix Samba uses for Unix users, and the last number is the user id, 0 for
    // root.
    EXPECT_STREQ(sid, "S-1-22-1-0");
    free(sid);
    EXPECT_EQ(get_account_sid("no-such-account-here"), nullptr);
    EXPECT_EQ(get_account_sid(""), nullptr);
    EXPECT_EQ(get_account_sid(nullptr), nullptr);
    // True is -1 here, not 1. The expected value comes from the platform's own check, so the test
    // holds with or without administrator rights.
    EXPECT_EQ(is_elevated(), privileges_elevated() ? -1 : 0);
    EXPECT_EQ(is_admin(), privileges_admin() ? -1 : 0);
    // Tried with rights already held only: the call then returns 1 at once, and no arguments are
    // needed.
    if (is_elevated()) {
        EXPECT_EQ(run_elevated(nullptr, 0, nullptr), 1) << "already elevated: nothing to start";
    }
}

// The count of 6 includes the command word itself, which is dropped, as is the empty argument, so
// four arguments follow the two programs. Blanks, quotes and $(id) arrive unchanged because each
// argument is its own list element and no shell line is put together.
TEST(Accounts, TheElevatedCommandKeepsEachArgumentWhole) {
    char w0[] = "elevate", a[] = "a", empty[] = "", bc[] = "b c", quoted[] = "x\" \"y", dollar[] = "$(id)";
    char *argv[] = {w0, a, empty, bc, quoted, dollar};
    const std::vector<std::string> cmd = elevated_command("/usr/bin/pkexec", "/opt/zemlo", 6, argv);
    EXPECT_EQ(cmd, (std::vector<std::string>{"/usr/bin/pkexec", "/opt/zemlo", "a", "b c", "x\" \"y", "$(id)"}));
    EXPECT_EQ(elevated_command("l", "p", 0, nullptr), (std::vector<std::string>{"l", "p"}));
}

TEST(TempNames, FoldersExtensionsAndRefusals) {
    TempDir dir;
    const std::string folder = dir.path + "/";
    // The 8 is the number of generated characters, and the 0 after it forbids making a missing
    // folder. With the slash and the extension the length is folder + 8 + 4.
    const char *name = make_temp_name(dir.path.c_str(), "tmp", 8, 0, 16);
    ASSERT_NE(name, nullptr);
    std::string got = name;
    EXPECT_EQ(got.size(), folder.size() + 8 + 4) << got;
    EXPECT_EQ(got.rfind(folder, 0), 0u) << got;
    EXPECT_EQ(got.substr(got.size() - 4), ".tmp");
    EXPECT_FALSE(std::filesystem::exists(got)) << "a name alone creates nothing";
    got = make_temp_name(dir.path.c_str(), ".txt", 3, 0, 16);
    EXPECT_EQ(got.size(), folder.size() + 3 + 4) << "the extension's dot is not doubled: " << got;

    // Shares and paths with a colon are refused even though the flag here allows folders to be
    // made.
    for (const char *bad : {"\\\\server\\share", "x:y", "ab:c", "D:\\tmp"})
        EXPECT_EQ(make_temp_name(bad, "tmp", 8, 1, 16), nullptr) << bad;
    const std::string missing = dir.at("new");
    EXPECT_EQ(make_temp_name(missing.c_str(), "tmp", 8, 0, 16), nullptr) << "no folder made unless asked";
    EXPECT_NE(make_temp_name(missing.c_str(), "tmp", 8, 1, 16), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(missing));
    // A name of no characters is the folder itself, which is taken every time.
    EXPECT_EQ(make_temp_name(dir.path.c_str(), "", 0, 0, 16), nullptr);
}

TEST(TempNames, TheFileVariantCreatesItsFile) {
    TempDir dir;
    const char *name = make_temp_file(dir.path.c_str(), "log", 6, 0, 16);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(name));
    // The new file must be readable and writable by its owner and by nobody else; the mask leaves
    // the nine ordinary permission bits to compare.
    EXPECT_EQ(std::filesystem::status(name).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(make_temp_file(dir.path.c_str(), "", 0, 0, 16), nullptr);
}

TEST(NetworkAndMemory, NoNetworkSourceAndRealMemoryFigures) {
    NetworkParams p;
    EXPECT_EQ(get_network_params(&p), NETINFO_NO_SOURCE);
    // A null record gets its own code, even though the network source is missing as well.
    EXPECT_EQ(get_network_params(nullptr), NETINFO_NO_RECORD);
    AdapterInfo a;
    EXPECT_EQ(get_adapter_info(&a, 0, 1), NETINFO_NO_SOURCE);
    EXPECT_EQ(adapter_count(), 0);
    const long long kb = private_working_set(0);
    EXPECT_GT(kb, 0);
    EXPECT_EQ(kb % 4, 0);
    EXPECT_GT(process_memory_used(0), 0);
    // The same -3 that the mem_used command passes on as its result for this process number.
    EXPECT_EQ(process_memory_used(999999999u), -3);
}

}  // namespace
