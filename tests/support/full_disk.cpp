/** @file full_disk.cpp A folder whose disk is full, for the tests of what the programs do then. */
#include "support/full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

full_disk_folder::full_disk_folder(const std::filesystem::path& folder) : folder_(folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // Small, so that filling it is quick; a few pages are left for the links a test puts in.
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0) {
        why_not_ = std::string("a file system cannot be mounted here: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

full_disk_folder::~full_disk_folder() {
    // Lazily: a file some part of the program still holds open must not keep it mounted.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool full_disk_folder::fill() {
    const std::string filler = (folder_ / "filler.bin").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    static const char block[4096] = {};
    // Pages first, then the bytes of the last page, until nothing more is taken.
    for (size_t size : {sizeof block, size_t{1}})
        while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
        }
    const bool full = ::write(fd, block, 1) < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
}
