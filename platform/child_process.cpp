/*
 * Starts other programs with fork and execve, and tells the caller why a start failed. child_run
 * waits for the program while the parent ignores the terminal's interrupt and quit signals;
 * child_launch detaches it and can hand back a pipe with its output. Both go through start, which
 * finds the program, opens the descriptors, forks and then learns from a status pipe whether the
 * exec worked. Fds owns the descriptors on each path until one is taken out of it.
 */
#include "platform/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/terminal.h"

extern char **environ;

namespace {

// Directories can pass the X_OK test as well, hence the check for a regular file.
bool is_executable_file(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// On failure *error is EACCES if a file was there but could not be run, otherwise ENOENT.
bool find_program(const std::string &name, std::string *path, int *error) {
    *error = ENOENT;
    if (name.empty()) return false;
    // A name with a slash is a path already, and PATH is not searched for it.
    if (name.find('/') != std::string::npos) {
        if (is_executable_file(name)) {
            *path = name;
            return true;
        }
        *error = access(name.c_str(), F_OK) == 0 ? EACCES : ENOENT;
        return false;
    }
    const char *env = getenv("PATH");
    std::string dirs = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // For "a:b" the parts start at 0 and 2; start then becomes 4, past the size of 3, and the loop
    // ends.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        // Shells take an empty entry as the current directory; here it is skipped.
        if (dir.empty()) continue;
        std::string candidate = dir + "/" + name;
        if (is_executable_file(candidate)) {
            *path = candidate;
            return true;
        }
        // The search goes on, since a later directory may hold a file that can be run.
        if (access(candidate.c_str(), F_OK) == 0) *error = EACCES;
    }
    return false;
}

const int kWidePipe = 1 << 20;

// The destructor closes every descriptor that is not -1, so whoever closes one or hands it on must
// set its field to -1, or it would be closed twice.
struct Fds {
    int out = -1;          // the child's standard output and error; -1 inherits
    int pipe_read = -1;    // our end of the output pipe
    int status_read = -1;  // reports a failed exec: errno, or nothing at all
    int status_write = -1;
    ~Fds() {
        for (int fd : {out, pipe_read, status_read, status_write})
            if (fd >= 0) close(fd);
    }
};

// On failure errno tells the reason, and what was opened so far stays in fds for its destructor to
// close.
bool open_fds(ChildOutput output, Fds *fds) {
    int status[2];
    // Close-on-exec makes the pipe a signal: a successful exec closes the write end and the parent
    // reads end of file, while a failed one leaves it open for the errno.
    if (pipe2(status, O_CLOEXEC) != 0) return false;
    fds->status_read = status[0];
    fds->status_write = status[1];
    if (output == CHILD_OUTPUT_PIPE) {
        int p[2];
        if (pipe2(p, O_CLOEXEC) != 0) return false;
        fds->pipe_read = p[0];
        fds->out = p[1];
        // A wide pipe lets a child that writes much go on while its output
        // is read in large pieces; where the system refuses, the usual width serves.
        fcntl(p[0], F_SETPIPE_SZ, kWidePipe);
    } else if (output == CHILD_OUTPUT_DISCARD) {
        fds->out = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (fds->out < 0) return false;
    }
    return true;
}

// In the child, up to exec: only calls that are safe after fork.
[[noreturn]] void become_program(const char *path, char *const *argv, const Fds &fds, bool own_group,
                                 bool orphan) {
    // Done before the second fork, so that the program inherits the new group.
    if (own_group) setpgid(0, 0);
    if (orphan) {
        pid_t grandchild = fork();
        // The go-between leaves at once and the grandchild carries on below; being orphaned, it
        // needs no wait from us.
        if (grandchild > 0) _exit(0);
        if (grandchild < 0) {
            int e = errno;
            ssize_t ignored = write(fds.status_write, &e, sizeof e);
            (void)ignored;
            _exit(127);
        }
    }
    // The copies made by dup2 lack the close-on-exec flag, so they survive the exec while the
    // original is closed.
    if (fds.out >= 0) {
        dup2(fds.out, 1);
        dup2(fds.out, 2);
    }
    struct sigaction dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    // Ignored signals stay ignored across exec; without this reset the program would inherit the
    // SIGINT and SIGQUIT settings of ChildForeground.
    for (int sig = 1; sig < NSIG; sig++)
        if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dfl, nullptr);
    // The signal mask survives exec too, so it is emptied.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path, argv, environ);
    int e = errno;
    ssize_t ignored = write(fds.status_write, &e, sizeof e);
    (void)ignored;
    // Unlike exit, this runs no exit handlers and does not write out the stdio buffers copied from
    // the parent.
    _exit(127);
}

pid_t wait_for(pid_t pid, int *status) {
    pid_t r;
    do r = waitpid(pid, status, 0);
    while (r < 0 && errno == EINTR);
    return r;
}

int exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention: a program killed by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Starts the program; with `orphan` through a go-between that ends at once,
// so the program belongs to the system's reaper. Returns the direct child's
// pid, or -1 with *error_text.
pid_t start(const std::vector<std::string> &args, ChildOutput output, bool own_group, bool orphan,
            Fds *fds, std::string *error_text) {
    std::string path;
    int error = 0;
    if (args.empty() || !find_program(args[0], &path, &error)) {
        *error_text = strerror(args.empty() ? ENOENT : error);
        return -1;
    }
    if (!open_fds(output, fds)) {
        *error_text = strerror(errno);
        return -1;
    }
    std::vector<char *> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the exec.
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // Text still buffered here then comes out ahead of the program's own output.
    fflush(stdout);
    fflush(stderr);
    term_raw_leave();  // the child sees the terminal in line mode
    pid_t pid = fork();
    if (pid == 0) become_program(path.c_str(), argv.data(), *fds, own_group, orphan);
    if (pid < 0) {
        *error_text = strerror(errno);
        return -1;
    }
    // While the parent held its own write end, the read below would never see end of file.
    close(fds->status_write);
    fds->status_write = -1;
    // Likewise, a reader of the output pipe would never reach its end with this copy open.
    if (fds->out >= 0) close(fds->out);
    fds->out = -1;
    int status = 0;
    // Reaps the go-between, which would otherwise remain as a zombie.
    if (orphan) wait_for(pid, &status);
    int child_errno = 0;
    ssize_t n;
    // Blocks until the exec is decided: no bytes mean success, a whole int is the errno of the
    // failure.
    do n = read(fds->status_read, &child_errno, sizeof child_errno);
    while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof child_errno)) {
        // A child that failed to exec still has to be reaped; the go-between already was.
        if (!orphan) wait_for(pid, &status);
        *error_text = strerror(child_errno);
        return -1;
    }
    return pid;
}

// Nested foreground guards share one saved pair of actions.
int foreground_depth = 0;
struct sigaction saved_int, saved_quit;

}  // namespace

ChildForeground::ChildForeground() {
    // Only the outermost guard changes the actions; a nested one would save SIG_IGN over the real
    // ones.
    if (foreground_depth++ > 0) return;
    struct sigaction ign;
    memset(&ign, 0, sizeof ign);
    ign.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ign, &saved_int);
    sigaction(SIGQUIT, &ign, &saved_quit);
}

ChildForeground::~ChildForeground() {
    if (--foreground_depth > 0) return;
    sigaction(SIGINT, &saved_int, nullptr);
    sigaction(SIGQUIT, &saved_quit, nullptr);
}

std::string child_find_program(const std::string &name) {
    std::string path;
    int error = 0;
    return find_program(name, &path, &error) ? path : std::string();
}

std::string child_shell() {
    static const char *const kShells[] = {"sh", "bash", "dash", "ksh", "mksh", "zsh", "ash", "yash", "posh"};
    const char *comspec = getenv("COMSPEC");
    // COMSPEC counts only as an absolute path to an executable whose base name is in the list:
    // "/bin/bash" is taken, "/usr/bin/fish" gives "/bin/sh".
    if (comspec && comspec[0] == '/' && is_executable_file(comspec)) {
        const char *base = strrchr(comspec, '/') + 1;
        for (const char *shell : kShells)
            if (strcmp(base, shell) == 0) return comspec;
    }
    return "/bin/sh";
}

int child_run(const std::vector<std::string> &argv, std::string *error_text) {
    // Set up before the fork, so that Ctrl-C cannot end the parent while the program runs.
    ChildForeground foreground;
    Fds fds;
    pid_t pid = start(argv, CHILD_OUTPUT_INHERIT, false, false, &fds, error_text);
    if (pid < 0) return -1;
    int status = 0;
    if (wait_for(pid, &status) < 0) {
        *error_text = strerror(errno);
        return -1;
    }
    return exit_code(status);
}

bool child_launch(const std::vector<std::string> &argv, ChildOutput output, bool own_group,
                  ChildProcess *child, std::string *error_text) {
    Fds fds;
    // The pid is not passed on: it belonged to the go-between, which is already reaped.
    if (start(argv, output, own_group, true, &fds, error_text) < 0) return false;
    child->output = fds.pipe_read;
    // The pipe now belongs to *child, and this keeps the Fds destructor from closing it.
    fds.pipe_read = -1;
    return true;
}

long child_read_output(ChildProcess *child, char *buf, unsigned long n) {
    if (!child || child->output < 0) return -1;
    ssize_t r;
    // Gives 0 once all writers have closed the pipe, and -1 on an error.
    do r = read(child->output, buf, n);
    while (r < 0 && errno == EINTR);
    return static_cast<long>(r);
}

void child_close_output(ChildProcess *child) {
    if (!child || child->output < 0) return;
    close(child->output);
    // Makes a second call do nothing and a later read return -1.
    child->output = -1;
}
