// Child processes: exit codes, signals, the output pipe, what children
// inherit, and that nothing is left behind as a zombie.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/privileges.h"

namespace {

// Reads until child_read_output returns zero or less, so the end of output and a failed read look
// alike to the caller. It also closes the output, so call it once per launch.
std::string all_output(ChildProcess *child) {
    std::string out;
    char buf[256];
    long n;
    while ((n = child_read_output(child, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    child_close_output(child);
    return out;
}

// With WNOHANG, waitpid gives 0 while a child still runs and a pid for a zombie, which it reaps in
// passing; only -1 with ECHILD means that none is left.
bool no_children_left() {
    int status;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

TEST(ChildProcess, ExitCodesAndSignals) {
    struct Case {
        const char *line;
        int code;
    };
    // A shell killed by a signal counts as 128 plus the signal's number: 137 for KILL, 130 for
    // INT. 127 is the shell's own code for a command it can't find.
    const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -KILL $$", 128 + 9},
                          {"kill -INT $$", 128 + 2}, {"no-such-command-anywhere", 127}};
    std::string error;
    for (const Case &c : cases) EXPECT_EQ(child_run({"/bin/sh", "-c", c.line}, &error), c.code) << c.line;
    // -1 means that no program was started, unlike 127 above, where the shell itself ran.
    EXPECT_EQ(child_run({"no-such-program-anywhere"}, &error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(child_run({}, &error), -1);
    EXPECT_EQ(child_run({"/etc/passwd"}, &error), -1) << "a file that is no program";
    EXPECT_TRUE(no_children_left());
}

TEST(ChildProcess, ProgramsAlongThePath) {
    EXPECT_FALSE(child_find_program("sh").empty());
    EXPECT_EQ(child_find_program("/bin/sh"), "/bin/sh");
    EXPECT_EQ(child_find_program("no-such-program-anywhere"), "");
    EXPECT_EQ(child_find_program(""), "");
}

TEST(ChildProcess, OutputPipeAndNoZombies) {
    ChildProcess child;
    std::string error;
    // Both streams go into one pipe, and the shell runs the two printf calls in turn, so the text
    // arrives as "outerr".
    ASSERT_TRUE(child_launch({"sh", "-c", "printf out; printf err >&2"}, CHILD_OUTPUT_PIPE, false, &child, &error));
    EXPECT_EQ(all_output(&child), "outerr");
    ASSERT_TRUE(child_launch({"true"}, CHILD_OUTPUT_DISCARD, true, &child, &error));
    EXPECT_EQ(child.output, -1);
    EXPECT_TRUE(no_children_left()) << "launched children belong to the system's reaper";
    EXPECT_FALSE(child_launch({"no-such-program-anywhere"}, CHILD_OUTPUT_PIPE, false, &child, &error));
    EXPECT_EQ(child.output, -1);
}

TEST(ChildProcess, OurPipeEndsStayOurs) {
    ChildProcess first, second;
    std::string error;
    // The sleep keeps the first pipe open while the second child starts and lists its shell's
    // descriptors.
    ASSERT_TRUE(child_launch({"sh", "-c", "sleep 1"}, CHILD_OUTPUT_PIPE, false, &first, &error));
    ASSERT_TRUE(child_launch({"sh", "-c", "ls /proc/$$/fd"}, CHILD_OUTPUT_PIPE, false, &second, &error));
    // ls prints one number to a line; the newline added in front lets each be sought whole, so
    // that 5 isn't found in 15.
    std::string fds = "\n" + all_output(&second);
    EXPECT_EQ(fds.find("\n" + std::to_string(first.output) + "\n"), std::string::npos)
        << "another child's read end leaked into a child:" << fds;
    EXPECT_EQ(all_output(&first), "");
}

TEST(ChildProcess, EnvironmentReachesChildren) {
    ASSERT_TRUE(env_set("ZEMLO_CHILD_TEST", "v1"));
    std::string error;
    EXPECT_EQ(child_run({"sh", "-c", "test \"$ZEMLO_CHILD_TEST\" = v1"}, &error), 0);
    ASSERT_TRUE(env_set("ZEMLO_CHILD_TEST", ""));
    EXPECT_EQ(env_get("ZEMLO_CHILD_TEST"), nullptr) << "an empty value removes the name";
    // ${NAME+set} yields "set" even for an empty variable, so this tells a removed name from an
    // empty one.
    EXPECT_EQ(child_run({"sh", "-c", "test -z \"${ZEMLO_CHILD_TEST+set}\""}, &error), 0);
    EXPECT_FALSE(env_set("", "x"));
    EXPECT_FALSE(env_set("A=B", "x"));
    EXPECT_EQ(process_id(), static_cast<unsigned long>(getpid()));
    EXPECT_GT(thread_id(), 0ul);
}

TEST(ChildProcess, RightsFollowTheEffectiveUser) {
    EXPECT_EQ(privileges_elevated(), geteuid() == 0);
    if (geteuid() == 0) {
        EXPECT_TRUE(privileges_admin());
    }
}

}  // namespace
