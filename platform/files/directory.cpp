/** @file directory.cpp Reads a folder's entries, keeps folders and files apart and orders them without regard to case. */
#include "plat/directory.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "plat/files.h"

namespace plat {
namespace {

// Lists one folder: checks that it exists, collects the subfolders and regular files whose names
// do not begin with a dot, sorts them and only then cuts the list to the limit. Entries gather in
// a local list, so a failure leaves the caller's list empty.
bool case_blind_less(const directory_entry& a, const directory_entry& b) {
    if (a.is_folder != b.is_folder) return a.is_folder;
    const int folded = ::strcasecmp(a.name.c_str(), b.name.c_str());
    if (folded != 0) return folded < 0;
    // Names that differ only in case fall back to byte order, which puts README before Readme.
    return a.name < b.name;
}

}  // namespace

int32_t list_directory(const char* name, std::vector<directory_entry>& out, size_t limit) {
    out.clear();
    if (name == nullptr || *name == '\0') return DIRECTORY_BAD_ARGUMENT;
    const std::string path = resolve_path(name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DIRECTORY_NOT_FOUND;
    DIR* d = ::opendir(path.c_str());
    if (d == nullptr) return DIRECTORY_UNREADABLE;
    std::vector<directory_entry> found;
    errno = 0;
    bool failed = false;
    while (true) {
        // readdir returns null both at the end and on failure; only errno tells them apart, and
        // the previous entry's stat may have set it.
        errno = 0;
        const dirent* e = ::readdir(d);
        if (e == nullptr) {
            failed = errno != 0;
            break;
        }
        if (e->d_name[0] == '.') continue;
        struct stat es;
        const std::string full = path + (path.back() == '/' ? "" : "/") + e->d_name;
        // stat follows links, so a link to a folder lists as a folder and a dangling one is left
        // out.
        if (::stat(full.c_str(), &es) != 0) continue;
        if (!S_ISDIR(es.st_mode) && !S_ISREG(es.st_mode)) continue;
        found.push_back({e->d_name, S_ISDIR(es.st_mode)});
    }
    ::closedir(d);
    if (failed) return DIRECTORY_UNREADABLE;
    std::sort(found.begin(), found.end(), case_blind_less);
    if (found.size() > limit) {
        found.resize(limit);
        out = std::move(found);
        return DIRECTORY_TOO_MANY;
    }
    out = std::move(found);
    return DIRECTORY_OK;
}

}  // namespace plat
