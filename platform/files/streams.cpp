/** @file streams.cpp C streams over resolved names, with the text mode the programs' readers expect. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <string>

#include "plat/file_replace.h"
#include "plat/files.h"

namespace plat {
namespace {

// A text-mode read stream delivers the file already translated: the data stops at the
// first 0x1A (the old end-of-file mark) and CR LF pairs become LF. Translating the whole
// file up front keeps ftell and fseek exact, which the text readers' section index needs.
struct text_cookie {
    std::string data;
    size_t pos = 0;
};

ssize_t cookie_read(void* c, char* buf, size_t size) {
    auto* t = static_cast<text_cookie*>(c);
    const size_t n = std::min(size, t->data.size() - t->pos);
    std::memcpy(buf, t->data.data() + t->pos, n);
    t->pos += n;
    return static_cast<ssize_t>(n);
}

int cookie_seek(void* c, off64_t* offset, int whence) {
    auto* t = static_cast<text_cookie*>(c);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(t->pos);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(t->data.size());
    else if (whence != SEEK_SET) {
        errno = EINVAL;
        return -1;
    }
    const int64_t target = base + *offset;
    if (target < 0 || target > static_cast<int64_t>(t->data.size())) {
        errno = EINVAL;
        return -1;
    }
    t->pos = static_cast<size_t>(target);
    *offset = target;
    return 0;
}

int cookie_close(void* c) {
    delete static_cast<text_cookie*>(c);
    return 0;
}

void to_text_mode(std::string& bytes) {
    const size_t eof = bytes.find('\x1a');
    if (eof != std::string::npos) bytes.resize(eof);
    size_t out = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        bytes[out++] = bytes[i];
    }
    bytes.resize(out);
}

/// Opens a regular file for reading without ever waiting: a pipe opened this way returns at
/// once and is then refused, as are devices, sockets and folders. -1 with errno when refused.
int open_regular(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        errno = error;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

/// Whether a name that a stream is about to write names something other than a regular file
/// (opening a pipe to write would wait for a reader); errno is set when it does.
bool names_no_file(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    return true;
}

bool read_path(const std::string& path, std::string& out, size_t max_size = SIZE_MAX) {
    out.clear();
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const int fd = open_regular(path);
    if (fd < 0) return false;
    // The open file is sized before anything is read: one larger than the caller can use is
    // refused unread, and the rest is read into room taken once.
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (static_cast<uint64_t>(st.st_size) > max_size) {
            ::close(fd);
            errno = EFBIG;
            return false;
        }
        out.reserve(static_cast<size_t>(st.st_size));
    }
    char buf[65536];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same bound.
        if (out.size() + static_cast<size_t>(n) > max_size) {
            error = EFBIG;
            break;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (error != 0) {
        out.clear();
        errno = error;
        return false;
    }
    return true;
}

}  // namespace

FILE* open_file(const char* name, const char* mode) {
    if (!name || !mode || !*mode) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string path = resolve_path(name);
    if (path.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    const bool text_read = mode[0] == 'r' && !std::strchr(mode, '+') && !std::strchr(mode, 'b');
    if (text_read) {
        auto* cookie = new text_cookie;
        if (!read_path(path, cookie->data, TEXT_FILE_MAX_BYTES)) {
            delete cookie;
            return nullptr;
        }
        to_text_mode(cookie->data);
        cookie_io_functions_t io{cookie_read, nullptr, cookie_seek, cookie_close};
        FILE* f = ::fopencookie(cookie, "r", io);
        if (!f) delete cookie;
        return f;
    }
    // The host makes no difference between text and binary output: drop the "t".
    std::string host_mode;
    for (const char* m = mode; *m; ++m)
        if (*m != 't') host_mode += *m;
    if (mode[0] == 'r' && !std::strchr(mode, '+')) {
        const int fd = open_regular(path);
        if (fd < 0) return nullptr;
        FILE* f = ::fdopen(fd, host_mode.c_str());
        if (!f) ::close(fd);
        return f;
    }
    if (names_no_file(path)) return nullptr;
    return std::fopen(path.c_str(), host_mode.c_str());
}

bool read_whole_file(const char* name, std::string& out, size_t max_size) {
    out.clear();
    if (!name) return false;
    return read_path(resolve_path(name), out, max_size);
}

bool write_whole_file(const char* name, const void* data, size_t size) {
    const int error = replace_file(name, data, size);
    if (error != 0) errno = error;
    return error == 0;
}

std::string file_error_text(int error) {
    switch (error) {
    case 0: return "no error";
    case EACCES:
    case EPERM: return "the file is read-only or may not be written";
    case EROFS: return "the disk is read-only";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EISDIR: return "it is a folder, not a file";
    case ENODEV:
    case ENXIO: return "it is a pipe or a device, not a file";
    case ELOOP: return "its links go round in a loop";
    case EFBIG: return "it is larger than any file of its kind";
    case EILSEQ: return "it is not a text: it holds bytes no text file holds (a NUL, or another encoding)";
    default: return std::strerror(error);
    }
}

}  // namespace plat
