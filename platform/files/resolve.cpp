/** @file resolve.cpp Turns the programs' DOS-style file names into host paths, matching case where needed. */
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "plat/files.h"

namespace plat {
namespace {

bool path_present(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Folder separators become "/", and any number of leading "./" are dropped so that
// ".\Marrowdale.INI" and "Marrowdale.INI" name the same file.
std::string normalise(const char* name) {
    std::string p(name);
    for (char& c : p)
        if (c == '\\') c = '/';
    while (p.size() >= 2 && p[0] == '.' && p[1] == '/') {
        size_t skip = 2;
        while (skip < p.size() && p[skip] == '/') ++skip;
        p.erase(0, skip);
    }
    return p;
}

std::string join(const std::string& dir, const std::string& leaf) {
    if (dir.empty()) return leaf;
    if (dir.back() == '/') return dir + leaf;
    return dir + "/" + leaf;
}

// The entry of `dir` equal to `leaf` without regard to ASCII case. Several candidates
// ("Menu.txt" and "MENU.TXT") resolve to the byte-wise smallest, so the choice never depends
// on the order the directory happens to list them.
bool find_folded(const std::string& dir, const std::string& leaf, std::string& found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (const dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, leaf.c_str()) != 0) continue;
        if (!any || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
        any = true;
    }
    ::closedir(d);
    return any;
}

}  // namespace

std::string resolve_path(const char* name) {
    if (!name || !*name) return {};
    std::string p = normalise(name);
    if (p.empty()) return ".";
    if (path_present(p)) return p;

    std::string result = p[0] == '/' ? "/" : "";
    bool lost = false;  // once a folder is missing nothing below it can be matched
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        const std::string part = p.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        const std::string exact = join(result, part);
        if (!lost && path_present(exact)) {
            result = exact;
            continue;
        }
        std::string match;
        if (!lost && part != "." && part != ".." && find_folded(result, part, match)) {
            result = join(result, match);
            continue;
        }
        lost = true;
        result = exact;
    }
    if (p.back() == '/' && !result.empty() && result.back() != '/') result += '/';
    return result;
}

bool set_current_directory(const char* name) {
    const std::string path = resolve_path(name);
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

std::string current_directory() {
    std::string dir(256, '\0');
    while (!::getcwd(dir.data(), dir.size())) {
        if (errno != ERANGE || dir.size() > (1u << 20)) return ".";
        dir.resize(dir.size() * 2);
    }
    dir.resize(dir.find('\0'));
    return dir;
}

bool file_exists(const char* name) {
    const std::string path = resolve_path(name);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directory_exists(const char* name) {
    const std::string path = resolve_path(name);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t file_size(const char* name) {
    const std::string path = resolve_path(name);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool remove_file(const char* name) {
    const std::string path = resolve_path(name);
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

}  // namespace plat
