/** @file files_temp_dir.h A fresh temporary folder made the current directory for one test. */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Creates a folder under the system's temporary directory, makes it current for the test
// and removes it afterwards, so that tests of relative names never touch the build tree.
class temp_dir_test : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = std::filesystem::current_path();
        std::string templ = (std::filesystem::temp_directory_path() / "marro-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_cwd_);
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes `bytes` exactly (binary) to a path relative to the folder, creating folders.
    static void put(const std::string& rel, const std::string& bytes) {
        const std::filesystem::path p(rel);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // The exact bytes of a file, or "<missing>".
    static std::string get(const std::string& rel) {
        std::ifstream in(rel, std::ios::binary);
        if (!in) return "<missing>";
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
    std::filesystem::path old_cwd_;
};
