/** @file platform_profile.cpp Fuzz target: the settings file read, listed and written back on any bytes. */
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plat/files.h"
#include "plat/profile.h"
#include "work_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder("marro-fuzz-profile-");
    const std::string before(reinterpret_cast<const char*>(data), size);
    if (!plat::write_whole_file("fuzz.ini", before.data(), before.size())) std::abort();
    char value[64];
    (void)plat::get_private_profile_string("Tolvane's Marrowdale", "Net Name", "-", value, sizeof value, "fuzz.ini");
    (void)plat::get_private_profile_int("Tolvane's Marrowdale", "Windowed Mode", 0, "fuzz.ini");
    char list[256];
    (void)plat::get_private_profile_string(nullptr, nullptr, "", list, sizeof list, "fuzz.ini");
    // A value written is read back as written, whatever else the file holds.
    if (plat::write_private_profile_string("Tolvane's Marrowdale", "Windowed Mode", "5", "fuzz.ini") &&
        plat::get_private_profile_int("Tolvane's Marrowdale", "Windowed Mode", 0, "fuzz.ini") != 5)
        std::abort();
    // A text read and written back reads the same, and writing it once more changes no byte.
    const std::string name = value;
    if (plat::write_private_profile_string("Tolvane's Marrowdale", "Net Name", name.c_str(), "fuzz.ini")) {
        char again[sizeof value];
        (void)plat::get_private_profile_string("Tolvane's Marrowdale", "Net Name", "-", again, sizeof again, "fuzz.ini");
        std::string once;
        if (name != again || !plat::read_whole_file("fuzz.ini", once, plat::PROFILE_MAX_BYTES)) std::abort();
        std::string twice;
        if (!plat::write_private_profile_string("Tolvane's Marrowdale", "Net Name", again, "fuzz.ini") ||
            !plat::read_whole_file("fuzz.ini", twice, plat::PROFILE_MAX_BYTES) || once != twice)
            std::abort();
    }
    return 0;
}
