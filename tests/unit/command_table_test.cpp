// The command table as the listing commands show it, and the table changing
// under commands that are running.
#include <gtest/gtest.h>

#include <string.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/zemlo.h"
#include "tests/unit/test_interp.h"

namespace {

std::vector<std::string> words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class CommandListing : public QuietInterpTest {};

TEST_F(CommandListing, ListingHoldsEveryNameInByteOrder) {
    ASSERT_EQ(run("proc Zeta {} {}\nproc _under {} {}"), 0);
    zemloCmd *puts = zemloGetCommand(&interp, "puts");
    ASSERT_EQ(zemloRegisterCommand(&interp, "\xe9t\xe9", puts->handler, nullptr, 0), 0);
    ASSERT_EQ(run("commands"), 0);
    std::vector<std::string> listed = words(result());
    ASSERT_EQ(static_cast<int>(listed.size()), interp.count);
    for (int i = 0; i < interp.count; i++) EXPECT_EQ(listed[i], interp.commands[i].name);
    for (size_t i = 1; i < listed.size(); i++)
        EXPECT_LT(strcmp(listed[i - 1].c_str(), listed[i].c_str()), 0) << listed[i - 1] << " " << listed[i];
    // Bytes compare unsigned: the accented name comes after every ASCII one.
    EXPECT_EQ(listed.back(), "\xe9t\xe9");
    zemloCmd *is_command = zemloGetCommand(&interp, "is_command");
    for (std::string name : listed) {
        char w0[] = "is_command";
        char *argv[3] = {w0, &name[0], nullptr};
        ASSERT_EQ(is_command->handler(&interp, 2, argv, nullptr), 0) << name;
        EXPECT_EQ(result(), "1") << name;
    }
}

// The table the program links answers for every name that registration put
// in an interpreter, with the same handler, and fills a new one the same way.
TEST_F(CommandListing, LinkedTableMatchesRegistration) {
    for (int i = 0; i < interp.count; i++)
        EXPECT_EQ(zemloBuiltinHandler(interp.commands[i].name), interp.commands[i].handler)
            << interp.commands[i].name;
    EXPECT_EQ(zemloBuiltinHandler("no_such_command"), nullptr);
    EXPECT_EQ(zemloBuiltinHandler(nullptr), nullptr);
    zemloInterp other{};
    zemloInitInterp(&other);
    ASSERT_EQ(zemloRegisterBuiltins(&other, 0), 0);
    ASSERT_EQ(other.count, interp.count);
    for (int i = 0; i < other.count; i++) {
        EXPECT_STREQ(other.commands[i].name, interp.commands[i].name);
        EXPECT_EQ(other.commands[i].handler, interp.commands[i].handler);
    }
    zemloFreeInterp(&other);
}

// Commands built on other commands reach them through the linked table, so a
// script that renames the command they use changes nothing for them.
TEST_F(CommandListing, CommandsBuiltOnOthersOutliveTheirRenaming) {
    expect_all({
        {"struct create pt {x 4 y 4}\n=> pt.y 41\nrename => gone1\nincr pt.y\nset pt.y", "42"},
        {"set x 1\nrename is_set gone2\ninfo exists x", "1"},
        {"rename lcount gone3\nis_list {a b}", "1"},
    });
}

TEST_F(CommandListing, ProcListingFollowsRenames) {
    ASSERT_EQ(run("proc b {} {}\nproc d {} {}\nrename b e\nrename d a\nalias c e\nprocs"), 0);
    EXPECT_EQ(result(), "a c e");
    ASSERT_EQ(run("c; a; e"), 0);
}

// Commands that grow or shrink the table while a command is running under
// eval, which holds that command's entry: nothing may read it afterwards.
TEST_F(CommandListing, ChangesWhileCommandsRun) {
    const char *scripts[] = {
        "proc p {} { eval {for {set i 0} {< $i 300} {incr i} { proc q$i {} {} }; return 1}; return 2 }\np",
        "proc p {} { eval {for {set i 0} {< $i 300} {incr i} { alias a$i puts }; return 1} }\np",
        "for {set i 0} {< $i 300} {incr i} { proc q$i {} {} }\n"
        "proc p {} { eval {clearprocs q* -nocomplain; return 1} }\np",
        "proc p {} { eval {undef -glob a* -nocomplain; return 1} }\np",
        "eval {rename eval {}; return 1}",
    };
    for (const char *s : scripts) {
        TestInterp t;
        opt_verbose = 0;
        t.eval(s);
    }
}

}  // namespace
