/** @file online_service.cpp Finding the online service's launcher. */
#include "vorlak/net/online_service.h"

#include <cstdlib>
#include <filesystem>

#include "plat/library.h"

namespace vorlak {

// Works out which file starts the online service and gives an empty string when there is none.
// online_launcher reads the environment and the program's folder on each call and hands both to
// find_online_launcher, which picks one candidate path and then checks it on disk.
const uint8_t ONLINE_SERVICE_GUID[GUID_SIZE] = {0x71, 0x75, 0x65, 0x6e, 0x6c, 0x6f, 0x4d, 0x61,
                                                0x72, 0x72, 0x6f, 0x4f, 0x6e, 0x6c, 0x69, 0x6e};

std::string find_online_launcher(const char* setting, const char* program_folder) {
    std::string path;
    if (setting != nullptr && *setting != '\0')
        path = setting;
    else if (program_folder != nullptr && *program_folder != '\0')
        path = std::string(program_folder) + "/" + ONLINE_LAUNCHER_NAME;
    std::error_code ec;
    // With the error_code overload a failed check counts as "no file" instead of throwing. A
    // directory of that name is refused too.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return {};
    return path;
}

std::string online_launcher() {
    return find_online_launcher(std::getenv(ONLINE_LAUNCHER_SETTING), plat::program_folder());
}

}  // namespace vorlak
