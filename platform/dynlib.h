// Shared libraries loaded at run time (plug-ins, and the system libraries
// that only some scripts need).
#pragma once

#include <atomic>
#include <mutex>

// Opens a library. A file name without a folder is looked for beside the
// executable first and then along the system loader's path (never in the
// current folder); a name with a folder is opened as given. "\" counts as "/".
// NULL when it cannot be loaded.
void *dynlib_open(const char *file);
// Address of an exported symbol, or NULL.
void *dynlib_symbol(void *lib, const char *name);
// Releases a library opened by dynlib_open; 1 when done.
int dynlib_close(void *lib);

// How many libraries dynlib_open and dynlib_open_system have loaded so far:
// what the process holds changes only when this does.
unsigned dynlib_load_count();

// Opens a system library by its versioned name along the system loader's
// path only; with only_if_loaded it is found only when the process has it
// already (loaded here or as a plug-in's dependency), and never loaded.
void *dynlib_open_system(const char *soname, bool only_if_loaded);

// Sets *slot to the library's function of that name; false when it has none.
template <class Fn>
bool dynlib_find(void *lib, const char *name, Fn *slot) {
    *slot = reinterpret_cast<Fn>(dynlib_symbol(lib, name));
    return *slot != nullptr;
}

// A table of a system library's functions, filled when first asked for. A
// library that cannot be loaded, or lacks a function, is not asked for again;
// a loaded one stays for the life of the process (threads it started may
// still run its code). Safe from any thread.
template <class Calls>
class SystemLibrary {
public:
    typedef bool (*Fill)(void *lib, Calls *calls);
    constexpr SystemLibrary(const char *soname, Fill fill) : soname_(soname), fill_(fill) {}

    // The table, loading the library if need be; NULL when it cannot be had.
    const Calls *load() { return get(false); }
    // The table when the process already holds the library; never loads it.
    const Calls *if_loaded() { return get(true); }
    // The table once load() or if_loaded() has given it.
    const Calls &calls() const { return calls_; }

private:
    const Calls *get(bool only_if_loaded) {
        if (ready_.load(std::memory_order_acquire)) return &calls_;
        // Looking for it again is only worth it once something more was loaded
        // (a plug-in linked with it): a message pump asks at every turn.
        const unsigned loads = dynlib_load_count();
        if (only_if_loaded && absent_at_.load(std::memory_order_relaxed) == loads) return nullptr;
        std::lock_guard<std::mutex> hold(lock_);
        if (ready_.load(std::memory_order_relaxed)) return &calls_;
        if (failed_) return nullptr;
        void *lib = dynlib_open_system(soname_, only_if_loaded);
        if (!lib) {
            if (only_if_loaded) absent_at_.store(loads, std::memory_order_relaxed);
            else failed_ = true;
            return nullptr;
        }
        if (!fill_(lib, &calls_)) {
            dynlib_close(lib);
            failed_ = true;
            return nullptr;
        }
        ready_.store(true, std::memory_order_release);
        return &calls_;
    }

    const char *soname_;
    Fill fill_;
    std::mutex lock_;
    std::atomic<bool> ready_{false};
    std::atomic<unsigned> absent_at_{~0u};  // the load count when it was last found absent
    bool failed_ = false;
    Calls calls_{};
};
