/** @file library.cpp Run-time libraries over the dynamic loader. */
#include "plat/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat {
namespace {

// "sound.dll", ".\SOUND.DLL" and "sound.so" all name the stem "sound".
std::string stem_of(const char* name) {
    std::string s(name);
    const auto slash = s.find_last_of("/\\");
    // Any folder in the name is dropped, so "mods/Sound.dll" and "sound" lead to the same file; a
    // name ending in a slash leaves an empty stem, which load_library refuses.
    if (slash != std::string::npos) s.erase(0, slash + 1);
    const auto dot = s.rfind('.');
    // Just the last ending goes: "a.b.dll" gives "a.b". A dot in first place stays, or ".so" would
    // become empty.
    if (dot != std::string::npos && dot > 0) s.erase(dot);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

library open_file(const std::string& path) {
    if (path.empty()) return nullptr;
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

std::string module_file_of(const void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname) return {};
    return info.dli_fname;
}

const char* program_folder() {
    // Worked out on the first call and kept, so the returned pointer stays valid between calls.
    static std::string folder = [] {
        char buf[4096];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return std::string();
        std::string p(buf, static_cast<size_t>(n));
        const auto slash = p.rfind('/');
        return slash == std::string::npos ? std::string() : p.substr(0, slash);
    }();
    return folder.c_str();
}

library load_library(const char* name) {
    if (!name || !*name) return nullptr;
    const std::string stem = stem_of(name);
    if (stem.empty()) return nullptr;
    std::string var = "PLAT_LIBRARY_";
    for (char c : stem) var += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    // A set variable decides alone: "my-lib.dll" reads PLAT_LIBRARY_MY_LIB, and if that path fails
    // to open the result is null, with no try of the folders below.
    if (const char* chosen = std::getenv(var.c_str()); chosen && *chosen) return open_file(chosen);
    const std::string file = stem + ".so";
    if (*program_folder())
        if (library lib = open_file(std::string(program_folder()) + "/" + file)) return lib;
    // The "./" matters: without a slash dlopen would search the system's library directories
    // instead of the working folder.
    return open_file("./" + file);
}

void* library_symbol(library lib, const char* symbol) {
    if (!lib || !symbol) return nullptr;
    return dlsym(lib, symbol);
}

void* library_ordinal(library lib, int k) {
    char name[32];
    std::snprintf(name, sizeof name, "ordinal_%d", k);
    return library_symbol(lib, name);
}

void free_library(library lib) {
    // The loader counts opens, so a library loaded twice stays until it is freed twice.
    if (lib) dlclose(lib);
}

}  // namespace plat
