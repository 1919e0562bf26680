/** @file full_disk.h A folder whose disk is full: a small file system of its own mounted there and filled to its last byte. */
#pragma once
#include <filesystem>
#include <string>

/// Mounts a small tmpfs on `folder` (made when missing) and fills it, after `prepare` has put
/// in what the test needs there; unmounts it again when it goes. Mounting needs the right to
/// (root): without it nothing is mounted and why_not() says so, for a skip.
class full_disk_folder {
public:
    explicit full_disk_folder(const std::filesystem::path& folder);
    ~full_disk_folder();
    full_disk_folder(const full_disk_folder&) = delete;
    full_disk_folder& operator=(const full_disk_folder&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }
    /// Fills the file system: a filler file takes every byte that is left. False when a byte
    /// still fits after it.
    bool fill();

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string why_not_;
};
