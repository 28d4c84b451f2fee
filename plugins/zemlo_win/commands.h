// The `win` and `pealtone` commands, apart from how the host calls them: each
// takes the words of the command and leaves a result text or an error message.
#pragma once
#include <string>

#include "plugins/zemlo_win/session.h"

namespace zwin {

struct Reply {
    std::string result;
    std::string error;  // set when the command failed (its message, without line end)
};

// 0 when done, 1 on failure (then reply.error holds the message).
int win_command(Session &s, int argc, char **argv, Reply &reply);
int pealtone_command(Session &s, int argc, char **argv, Reply &reply);

}  // namespace zwin
