/** @file replace.cpp Replacing a file whole and durably: a private temporary beside it, synced, renamed, the folder synced. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

#include "plat/file_replace.h"
#include "plat/files.h"

namespace plat {

namespace {

std::atomic<uint32_t> g_temp_counter{0};

int write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

/// Opens a temporary of this process's own: a name no other writer picks, created only when
/// nothing of that name exists and never through a link someone planted there.
int open_private_temp(const std::string& folder, const std::string& base, std::string& temp, int& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        temp = folder + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(++g_temp_counter) +
               "." + std::to_string(ticks % 1000000007ull) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

int replace_file(const char* name, const void* data, size_t size, void (*before_rename)(const char* temp)) {
    if (name == nullptr || *name == 0 || (data == nullptr && size > 0)) return ENOENT;
    const std::string path = resolve_path(name);
    if (path.empty()) return ENOENT;
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return EISDIR;
    // A rename replaces whatever the folder lets us replace, so the file's own permission is
    // checked here: a file without its owner's write bit is read-only even for a user (root)
    // whom the system would let write it.
    if (exists && S_ISREG(st.st_mode) && ((st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0))
        return EACCES;
    const size_t cut = path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string base = cut == std::string::npos ? path : path.substr(cut + 1);
    std::string temp;
    int error = 0;
    const int fd = open_private_temp(folder, base, temp, error);
    if (fd < 0) return error;
    if (exists && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
    error = write_all(fd, data, size);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && before_rename) before_rename(temp.c_str());
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    sync_folder(folder);
    return 0;
}

}  // namespace plat
