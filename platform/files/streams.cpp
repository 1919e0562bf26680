/** @file streams.cpp C streams over resolved names, with the text mode the programs' readers expect. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <string>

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

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool read_path(const std::string& path, std::string& out, size_t max_size = SIZE_MAX) {
    out.clear();
    if (path.empty() || is_directory(path)) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The open file is sized before anything is read: one larger than the caller can use is
    // refused unread, and the rest is read into room taken once.
    struct stat st {};
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode)) {
        if (static_cast<uint64_t>(st.st_size) > max_size) {
            std::fclose(f);
            errno = EFBIG;
            return false;
        }
        out.reserve(static_cast<size_t>(st.st_size));
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // A file that grows while it is read is held to the same bound.
        if (out.size() + n > max_size) {
            std::fclose(f);
            out.clear();
            errno = EFBIG;
            return false;
        }
        out.append(buf, n);
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

FILE* open_file(const char* name, const char* mode) {
    if (!name || !mode || !*mode) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string path = resolve_path(name);
    if (path.empty() || is_directory(path)) {
        errno = ENOENT;
        return nullptr;
    }
    const bool text_read = mode[0] == 'r' && !std::strchr(mode, '+') && !std::strchr(mode, 'b');
    if (text_read) {
        auto* cookie = new text_cookie;
        if (!read_path(path, cookie->data)) {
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
    return std::fopen(path.c_str(), host_mode.c_str());
}

bool read_whole_file(const char* name, std::string& out, size_t max_size) {
    out.clear();
    if (!name) return false;
    return read_path(resolve_path(name), out, max_size);
}

bool write_whole_file(const char* name, const void* data, size_t size) {
    if (!name || (!data && size)) return false;
    const std::string path = resolve_path(name);
    if (path.empty() || is_directory(path)) return false;
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    ::fchmod(fd, 0644);
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace plat
