/** @file data_file.cpp Finding data files. */
#include "vorlak/core/data_file.h"

#include <string>

#include "plat/files.h"

namespace vorlak {
namespace {

// Paths have no length limit here: a deep installation folder must not cut a name short.
std::string g_second_root;
std::string g_data_file_path;

bool ends_with_separator(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

}  // namespace

void set_second_root(const char* root) { g_second_root = root ? root : ""; }

const char* second_root() { return g_second_root.c_str(); }

const char* data_file_path() { return g_data_file_path.c_str(); }

const char* locate_data_file(const char* name) {
    if (!name) return nullptr;
    std::string candidate = plat::current_directory() + "/" + name;
    if (!plat::file_exists(candidate.c_str())) {
        if (g_second_root.empty()) return nullptr;
        candidate = g_second_root + (ends_with_separator(g_second_root) ? "" : "/") + name;
        if (!plat::file_exists(candidate.c_str())) return nullptr;
    }
    g_data_file_path = plat::resolve_path(candidate.c_str());
    return g_data_file_path.c_str();
}

}  // namespace vorlak
