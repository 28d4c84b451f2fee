/*
 * Asks the C library, the environment and /sys for facts about the host and its accounts. The
 * functions share no state and answer failure with an empty string or false.
 */
#include "platform/host_info.h"

#include <dirent.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

std::string os_host_name() {
    char buf[HOST_NAME_MAX + 1] = "";
    if (gethostname(buf, sizeof buf) != 0) return "";
    // A host name that was cut short may come back without its terminator.
    buf[sizeof buf - 1] = '\0';
    return buf;
}

std::string os_user_name() {
    std::vector<char> scratch(16384);
    struct passwd entry, *found = nullptr;
    // The account database is asked first, by effective user id; the environment counts only when
    // that gives no name.
    if (getpwuid_r(geteuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return found->pw_name;
    const char *u = getenv("USER");
    if (!u || !*u) u = getenv("LOGNAME");
    return u ? u : "";
}

bool os_account_id(const char *name, unsigned *id) {
    if (!name || !*name) return false;
    std::vector<char> scratch(16384);
    struct passwd entry, *found = nullptr;
    // An unknown name can also return 0, with only found left null.
    if (getpwnam_r(name, &entry, scratch.data(), scratch.size(), &found) != 0 || !found) return false;
    *id = static_cast<unsigned>(found->pw_uid);
    return true;
}

bool os_is_networked() {
    DIR *d = opendir("/sys/class/net");
    if (!d) return false;
    bool found = false;
    while (struct dirent *e = readdir(d)) {
        // Interfaces count whether they are up or down.
        if (e->d_name[0] == '.' || !strcmp(e->d_name, "lo")) continue;
        found = true;
        break;
    }
    closedir(d);
    return found;
}
