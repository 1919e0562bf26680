/** @file service_hooks.h The two services every message pump runs first: movie players and
 *  the network object. Their subsystems install the hooks; until then both do nothing. */
#pragma once

namespace vorlak {

using service_hook = void (*)();

/// Installs the function that advances the open movie players (null: none).
void set_service_movies_hook(service_hook hook);
/// Installs the function that runs the network object's receive pump (null: none).
void set_network_pump_hook(service_hook hook);

/// Advances every open movie player; nothing while no player is open.
void service_movies();
/// Reads the network object's incoming traffic; nothing while there is no network object.
void network_pump();

}  // namespace vorlak
