/** @file front_end_pieces.h Installs the briefings and front-end screens into the hooks of the menu, the battle loop and the battle menus. */
#pragma once

/// Fills every empty hook that the briefing and front-end screens provide.
void install_front_end_pieces();
