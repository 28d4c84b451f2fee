// Runs part of a test in a child process: for a full disk (files that stop
// growing at a limit) or for a call that might hang, without the test
// process itself being limited or held.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// The child's exit status: what `body` returned. -1 when it ended otherwise,
// for instance stopped by its guard after two minutes (a hang). With
// `file_limit` above 0 no file may grow past that many bytes: a write beyond
// fails (EFBIG) as on a full disk, instead of ending the child.
inline int run_in_child(const std::function<int()> &body, rlim_t file_limit = 0) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (file_limit > 0) {
      struct rlimit lim = {file_limit, file_limit};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(125);
      signal(SIGXFSZ, SIG_IGN);
    }
    alarm(120);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
