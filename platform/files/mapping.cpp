/** @file mapping.cpp Whole files mapped into memory, with a copy-on-write fall-back for read-only files. */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "plat/files.h"

namespace plat {
namespace {

void advise(void* view, size_t size, bool sequential) {
    ::madvise(view, size, sequential ? MADV_SEQUENTIAL : MADV_RANDOM);
}

bool map_open_descriptor(int fd, bool read_only, bool sequential, file_mapping& out) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
    const size_t size = static_cast<size_t>(st.st_size);
    // A private mapping of a read-only file still gives a writable view: callers that patch
    // the bytes they read keep working, and the file itself stays untouched.
    void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, read_only ? MAP_PRIVATE : MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) return false;
    advise(view, size, sequential);
    out.view = view;
    out.size = size;
    out.handle = fd;
    out.read_only = read_only;
    return true;
}

}  // namespace

bool map_file(const char* name, bool sequential, file_mapping& out) {
    out = file_mapping{};
    const std::string path = resolve_path(name);
    if (path.empty()) return false;
    bool read_only = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        read_only = true;
    }
    if (fd < 0) return false;
    if (!map_open_descriptor(fd, read_only, sequential, out)) {
        ::close(fd);
        out = file_mapping{};
        return false;
    }
    return true;
}

bool map_new_file(const char* name, size_t size, bool sequential, file_mapping& out) {
    out = file_mapping{};
    const std::string path = resolve_path(name);
    if (path.empty() || size == 0) return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Growing an empty file reads back as zeros, so the new view starts cleared.
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0 || !map_open_descriptor(fd, false, sequential, out)) {
        ::close(fd);
        out = file_mapping{};
        return false;
    }
    return true;
}

void unmap_file(file_mapping& mapping) {
    if (mapping.view) ::munmap(mapping.view, mapping.size);
    if (mapping.handle >= 0) ::close(mapping.handle);
    mapping = file_mapping{};
}

bool unmap_and_truncate(file_mapping& mapping, size_t length) {
    const bool can_cut = mapping.handle >= 0 && !mapping.read_only && length <= mapping.size;
    if (mapping.view) ::munmap(mapping.view, mapping.size);
    mapping.view = nullptr;
    const bool cut = can_cut && ::ftruncate(mapping.handle, static_cast<off_t>(length)) == 0;
    unmap_file(mapping);
    return cut;
}

}  // namespace plat
