/** @file replace.cpp Replacing a file whole and durably: a private temporary beside it with the old file's owner, mode and access list, synced, renamed, the folder synced. */
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "plat/file_replace.h"
#include "plat/files.h"

namespace plat {

namespace {

std::atomic<uint32_t> g_temp_counter{0};

std::mutex g_faults_lock;
file_faults g_faults;

file_faults current_faults() {
    const std::lock_guard<std::mutex> hold(g_faults_lock);
    return g_faults;
}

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

/// A write that a full disk stops: the first half of the bytes goes out, then the error.
int write_half_then_fail(int fd, const void* data, size_t size, int fault) {
    const int error = write_all(fd, data, size / 2);
    return error != 0 ? error : fault;
}

// A temporary is named "." + the file's name (cut so that the whole fits a folder entry) +
// "." + the writing process + "." + a counter + "." + a clock reading + ".tmp".
constexpr size_t TEMP_SUFFIX_MAX = 1 + 10 + 1 + 10 + 1 + 10 + 4;

bool all_digits(const std::string& text, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

/// The process that wrote a temporary of ours, or 0 when the name is not one of ours.
pid_t temp_writer(const std::string& name) {
    const std::string tail = ".tmp";
    if (name.size() < 2 + tail.size() || name[0] != '.' || name.compare(name.size() - 4, 4, tail) != 0) return 0;
    const size_t end = name.size() - 4;
    const size_t third = name.rfind('.', end - 1);
    if (third == std::string::npos || third == 0 || !all_digits(name, third + 1, end)) return 0;
    const size_t second = name.rfind('.', third - 1);
    if (second == std::string::npos || second == 0 || !all_digits(name, second + 1, third)) return 0;
    const size_t first = name.rfind('.', second - 1);
    if (first == std::string::npos || first == 0 || !all_digits(name, first + 1, second) || second - first > 10)
        return 0;
    return static_cast<pid_t>(std::stol(name.substr(first + 1, second - first - 1)));
}

/// Removes the temporaries that saves into this folder left when they were cut short (the
/// process killed, the machine stopped): ours by their name, and only those whose writer is
/// gone, so that a save under way in another process keeps its own.
void remove_stale_temps(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t writer = temp_writer(name);
        if (writer <= 0 || writer == ::getpid()) continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

/// The file a name stands for: a symbolic link is followed to the file it names (which may
/// not exist yet), so that a save replaces that file and leaves the link as it was. Links
/// that still lead to a link after 40 steps go round in a loop: ELOOP, and nothing is written.
int follow_links(std::string& path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0) return errno != 0 ? errno : EINVAL;
        target[n] = 0;
        const size_t cut = path.find_last_of('/');
        if (target[0] == '/' || cut == std::string::npos) path = target;
        else path = path.substr(0, cut + 1) + target;
    }
    return ELOOP;
}

/// Opens a temporary of this process's own: a name no other writer picks, created only when
/// nothing of that name exists and never through a link someone planted there.
int open_private_temp(const std::string& folder, const std::string& base, mode_t mode, std::string& temp, int& error) {
    // A name the folder takes must leave room for the temporary's own additions.
    const std::string stem = base.substr(0, base.size() + TEMP_SUFFIX_MAX + 1 > NAME_MAX
                                                ? (NAME_MAX > TEMP_SUFFIX_MAX + 1 ? NAME_MAX - TEMP_SUFFIX_MAX - 1 : 0)
                                                : base.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        temp = folder + "." + stem + "." + std::to_string(::getpid()) + "." +
               std::to_string(++g_temp_counter % 1000000000u) + "." + std::to_string(ticks % 1000000007ull) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}


/// Gives a new temporary the owner, group and mode of the file it replaces before any byte is
/// written into it. The owner can only be kept where the process may give files away (root);
/// otherwise the group alone is kept when the process belongs to it.
void take_owner_and_mode(int fd, const struct stat& st) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Neither could be kept: the file becomes this user's, its mode kept all the same.
    }
    ::fchmod(fd, st.st_mode & 07777);
}

// The extended attribute that holds a file's access list beside its mode.
constexpr const char* ACCESS_LIST = "system.posix_acl_access";

/// The access list of the file being replaced: true with `list` empty when it has none (or its
/// file system keeps none), false with `error` when it cannot be read.
bool read_access_list(const std::string& path, std::vector<char>& list, int& error) {
    list.clear();
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), ACCESS_LIST, nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA || errno == ENOTSUP) return true;
            error = errno;
            return false;
        }
        list.resize(static_cast<size_t>(size));
        if (size == 0) return true;
        const ssize_t got = ::getxattr(path.c_str(), ACCESS_LIST, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<size_t>(got));
            return true;
        }
        // The list grew between the two calls: ask its size again.
        if (errno != ERANGE) {
            error = errno;
            return false;
        }
    }
    error = ERANGE;
    return false;
}

/// Gives the temporary the access list of the file it replaces, or none when that file had
/// none: a folder's default list would otherwise open the new file to users the old one kept
/// out. 0, or the error that keeps the list from being set (the save is then refused rather
/// than written more open than the file it replaces).
int take_access_list(int fd, const std::vector<char>& list) {
    if (list.empty()) {
        if (::fremovexattr(fd, ACCESS_LIST) != 0 && errno != ENODATA && errno != ENOTSUP) return errno;
        return 0;
    }
    return ::fsetxattr(fd, ACCESS_LIST, list.data(), list.size(), 0) == 0 ? 0 : errno;
}

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void ignore_file_size_signal() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction old {};
        if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
    });
}

void set_file_faults(const file_faults* faults) {
    const std::lock_guard<std::mutex> hold(g_faults_lock);
    g_faults = faults != nullptr ? *faults : file_faults{};
}

int replace_file(const char* name, const void* data, size_t size, void (*before_rename)(const char* temp)) {
    if (name == nullptr || *name == 0 || (data == nullptr && size > 0)) return ENOENT;
    std::string path = resolve_path(name);
    if (path.empty()) return ENOENT;
    if (const int error = follow_links(path)) return error;
    struct stat st {};
    const bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return EISDIR;
    // A pipe, a device or a socket of that name is no file to replace: renaming over it
    // would take it away from whoever made it.
    if (exists && !S_ISREG(st.st_mode)) return ENODEV;
    // A rename replaces whatever the folder lets us replace, so the file's own permission is
    // checked here: a file without its owner's write bit is read-only even for a user (root)
    // whom the system would let write it.
    if (exists && S_ISREG(st.st_mode) && ((st.st_mode & S_IWUSR) == 0 || ::access(path.c_str(), W_OK) != 0))
        return EACCES;
    const size_t cut = path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string base = cut == std::string::npos ? path : path.substr(cut + 1);
    remove_stale_temps(folder);
    ignore_file_size_signal();
    std::string temp;
    int error = 0;
    // Replacing an existing file, the temporary is made readable by its owner alone and then
    // given the file's own access list, owner and mode, so that its new content is never more open than
    // the old; a new file takes the usual mode.
    const file_faults faults = current_faults();
    const int fd = faults.create != 0 ? (error = faults.create, -1)
                                      : open_private_temp(folder, base, exists ? 0600 : 0644, temp, error);
    if (fd < 0) return error;
    if (exists) {
        // The list is set while the temporary is still ours to change, then the owner and the
        // mode, which agree with it as they did on the old file.
        std::vector<char> list;
        if (!read_access_list(path, list, error) || (error = take_access_list(fd, list)) != 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return error;
        }
        take_owner_and_mode(fd, st);
    }
    error = faults.write != 0 ? write_half_then_fail(fd, data, size, faults.write) : write_all(fd, data, size);
    if (error == 0 && faults.sync != 0) error = faults.sync;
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
