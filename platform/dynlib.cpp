/*
 * Wraps dlopen for plug-ins and system libraries. Handles from a real load pass through counted(),
 * and SystemLibrary in the header compares that total to tell whether a library it found absent is
 * worth looking for again.
 */
#include "platform/dynlib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/fs.h"
#include "platform/process_path.h"

namespace {

std::atomic<unsigned> g_loads{0};

void *counted(void *lib) {
    if (lib) g_loads.fetch_add(1, std::memory_order_relaxed);
    return lib;
}

void *open_exact(const std::string &path) { return counted(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)); }

}  // namespace

void *dynlib_open(const char *file) {
    if (!file || !*file) return nullptr;
    std::string name = os_path(file);
    if (name.find('/') != std::string::npos) return open_exact(name);
    std::string exe = os_exe_path();
    size_t slash = exe.rfind('/');
    if (slash != std::string::npos) {
        std::string beside = exe.substr(0, slash + 1) + name;
        // A file of that name beside the executable settles the matter: if it then fails to load,
        // the loader's path is not tried.
        if (access(beside.c_str(), F_OK) == 0) return open_exact(beside);
    }
    // A bare name makes the loader search its own path, which holds no
    // current folder unless the user put one there.
    return open_exact(name);
}

void *dynlib_symbol(void *lib, const char *name) { return lib && name ? dlsym(lib, name) : nullptr; }

int dynlib_close(void *lib) { return lib && dlclose(lib) == 0 ? 1 : 0; }

unsigned dynlib_load_count() { return g_loads.load(std::memory_order_relaxed); }

void *dynlib_open_system(const char *soname, bool only_if_loaded) {
    // Not counted, since nothing new is loaded; the handle is still a reference of its own.
    if (only_if_loaded) return dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    return counted(dlopen(soname, RTLD_NOW | RTLD_LOCAL));
}
