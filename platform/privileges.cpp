/*
 * Answers rights questions from the effective user and the process's groups, and picks the first
 * of two launcher programs that can be found.
 */
#include "platform/privileges.h"

#include <grp.h>
#include <unistd.h>

#include "platform/child_process.h"

bool privileges_elevated() { return geteuid() == 0; }

static bool in_group(const char *name) {
    struct group *g = getgrnam(name);
    if (!g) return false;
    gid_t wanted = g->gr_gid;
    if (getegid() == wanted || getgid() == wanted) return true;
    // The call with size 0 only returns the count, which sizes the vector for the second call; a
    // -1 from that one ends the loop before it starts.
    int n = getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    n = getgroups(n, groups.data());
    for (int i = 0; i < n; i++)
        if (groups[static_cast<size_t>(i)] == wanted) return true;
    return false;
}

bool privileges_admin() { return privileges_elevated() || in_group("sudo") || in_group("wheel"); }

std::string privileges_launcher() {
    for (const char *name : {"pkexec", "sudo"}) {
        std::string path = child_find_program(name);
        if (!path.empty()) return path;
    }
    return "";
}
