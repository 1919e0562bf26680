/** @file work_folder.h For fuzz targets whose readers take file names: a private temp folder entered once and removed at exit. */
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

/// Makes <temp>/<prefix>XXXXXX on the first call and enters it; aborts when it cannot.
inline void enter_work_folder(const char* prefix) {
    static bool done = false;
    if (done) return;
    done = true;
    std::string templ = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!::mkdtemp(templ.data()) || ::chdir(templ.c_str()) != 0) std::abort();
    static std::string folder = templ;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
}

}  // namespace fuzz
