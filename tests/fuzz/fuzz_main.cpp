// Runs the fuzz target without libFuzzer, for the seeded fuzz run of CI
// (fuzz.py makes the inputs and watches this program) and for replaying a
// finding by hand.
//
// usage: zemlo_fuzz --commands
//            the command names of a new interpreter, one a line (the
//            withheld ones are not there): the fuzzer's word list
//        zemlo_fuzz --batch LIST STATUS [SCRIPT_SECONDS OTHER_SECONDS]
//            runs each input file named in LIST (one path a line); before
//            each, STATUS is rewritten to hold its line number (from 0)
//        zemlo_fuzz [--with-probe] FILE...
//            runs each input file once; with --with-probe the target's
//            interpreters have the command fuzz-probe (fuzz_failures.h)
//
// In the sanitizer build leaks are looked for after every hundredth input
// and after the last; one found stops the program with exit status 4 after
// naming the last input of that stretch.
// An input that does not end within its patience (30 seconds of processor
// time for a routine that runs scripts, which may loop as written; 60 for
// the others, which must always end) stops the program with exit status 3
// after naming it on standard error. The patience only ends a wait that
// would never end: it is far beyond what any input takes. It counts the
// processor time this program spent, so that a machine running more jobs
// than it has processors does not make a slow input look endless; an input
// that waits without working is ended after kWallTimes its patience on the
// clock.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <ctime>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/zemlo.h"
#include "platform/stack_guard.h"
#include "registry/registry.h"
#include "tests/fuzz/fuzz_failures.h"
#include "tests/fuzz/fuzz_sandbox.h"
#include "tests/fuzz/zemlo_fuzz.h"

namespace {

const int kTimedOut = 3;
const int kLeaked = 4;
// Inputs between two looks for leaks: each look reads the whole heap.
const size_t kLeakCheckEvery = 100;
// An input's patience on the clock, as a multiple of its processor time.
const int kWallTimes = 6;
// How often the watchdog looks at the processor time spent.
const auto kLookEvery = std::chrono::milliseconds(200);

}  // namespace

// In the sanitizer build: reports unreachable blocks now and answers nonzero
// when there were any. Absent (NULL) in other builds.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

bool read_file(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Ends the program when the input now running outlives its patience: in
// processor time spent, or kWallTimes as long on the clock.
class Watchdog {
public:
    Watchdog() : thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void start(const std::string &name, int seconds) {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = name;
        seconds_ = seconds;
        cpu_deadline_ = std::clock() + static_cast<std::clock_t>(seconds) * CLOCKS_PER_SEC;
        wall_deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(seconds) * kWallTimes;
        running_ = true;
        wake_.notify_all();
    }
    void stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!quit_) {
            if (!running_) {
                wake_.wait(lock);
                continue;
            }
            wake_.wait_for(lock, kLookEvery);
            if (!running_ || quit_) continue;
            if (std::clock() >= cpu_deadline_) give_up(seconds_, "of processor time");
            if (std::chrono::steady_clock::now() >= wall_deadline_) give_up(seconds_ * kWallTimes, "on the clock");
        }
    }
    void give_up(int seconds, const char *measure) {
        fprintf(stderr, "zemlo_fuzz: %s did not end within %d seconds %s\n", name_.c_str(), seconds, measure);
        std::_Exit(kTimedOut);
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string name_;
    int seconds_ = 0;
    std::clock_t cpu_deadline_ = 0;
    std::chrono::steady_clock::time_point wall_deadline_;
    bool running_ = false, quit_ = false;
    std::thread thread_;
};

struct Batch {
    std::vector<std::string> files;
    const char *status = nullptr;
    int script_seconds = 30, other_seconds = 60;
    int code = 0;
};

void write_status(const char *path, size_t index) {
    if (!path) return;
    if (FILE *f = fopen(path, "w")) {
        fprintf(f, "%zu\n", index);
        fclose(f);
    }
}

void run_batch(void *arg) {
    Batch &b = *static_cast<Batch *>(arg);
    Watchdog watchdog;
    for (size_t i = 0; i < b.files.size(); i++) {
        write_status(b.status, i);
        std::string bytes;
        if (!read_file(b.files[i], bytes)) {
            fprintf(stderr, "zemlo_fuzz: cannot read '%s'\n", b.files[i].c_str());
            b.code = 2;
            return;
        }
        const uint8_t first = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]);
        watchdog.start(b.files[i], fuzz_routine_runs_scripts(first) ? b.script_seconds : b.other_seconds);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        watchdog.stop();
        const bool look = (i + 1) % kLeakCheckEvery == 0 || i + 1 == b.files.size();
        if (look && __lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check()) {
            fprintf(stderr, "zemlo_fuzz: memory leaked by one of the %zu inputs up to %s\n",
                    i % kLeakCheckEvery + 1, b.files[i].c_str());
            std::_Exit(kLeaked);
        }
    }
}

int list_commands() {
    zemloInterp interp{};
    zemloInitInterp(&interp);
    zemloRegisterCommands(&interp, 0);
    for (int i = 0; i < interp.count; i++) printf("%s\n", interp.commands[i].name);
    zemloFreeInterp(&interp);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: zemlo_fuzz --commands | --batch LIST STATUS [SCRIPT_S OTHER_S] | [--with-probe] FILE...\n");
        return 2;
    }
    if (!fuzz_sandbox_active() || !fuzz_watch_active()) return 2;
    if (strcmp(argv[1], "--commands") == 0) return list_commands();
    Batch b;
    if (strcmp(argv[1], "--batch") == 0) {
        if (argc != 4 && argc != 6) return 2;
        std::string list;
        if (!read_file(argv[2], list)) return 2;
        size_t at = 0;
        while (at < list.size()) {
            size_t end = list.find('\n', at);
            if (end == std::string::npos) end = list.size();
            if (end > at) b.files.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        b.status = argv[3];
        if (argc == 6) {
            b.script_seconds = atoi(argv[4]);
            b.other_seconds = atoi(argv[5]);
        }
    } else {
        fuzz_watch_probe = strcmp(argv[1], "--with-probe") == 0;
        b.files.assign(argv + (fuzz_watch_probe ? 2 : 1), argv + argc);
    }
    // Deep nesting ends in the engine's own errors, not in the stack's end.
    run_on_large_stack(size_t(1) << 30, run_batch, &b);
    fflush(stdout);
    return b.code;
}
