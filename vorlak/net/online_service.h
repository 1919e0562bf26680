/** @file online_service.h The online service: offered among the network services only where
 *  its launcher program is installed; choosing it starts that program, which takes over. */
#pragma once
#include <cstdint>
#include <string>

#include "vorlak/core/list_instances.h"

namespace vorlak {

/// The provider id under which the online service is listed (our own configuration value).
extern const uint8_t ONLINE_SERVICE_GUID[GUID_SIZE];
/// Its name in the service list.
constexpr const char* ONLINE_SERVICE_NAME = "Online service (quenlo)";
/// The launcher's file name beside the program.
constexpr const char* ONLINE_LAUNCHER_NAME = "quenlo";
/// The setting that names the launcher elsewhere (a path); when set, only that file counts.
constexpr const char* ONLINE_LAUNCHER_SETTING = "MARRO_ONLINE_LAUNCHER";

/// The launcher file: `setting` when given (non-empty), else ONLINE_LAUNCHER_NAME in
/// `program_folder`; empty when that is not an existing regular file.
std::string find_online_launcher(const char* setting, const char* program_folder);
/// The same for this program: the setting from the environment, the program's own folder.
std::string online_launcher();

}  // namespace vorlak
