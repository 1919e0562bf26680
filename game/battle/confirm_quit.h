/** @file confirm_quit.h The quit question that the battle and the menus ask. */
#pragma once
#include <cstdint>

/// The quit question; 1 for yes.
int32_t confirm_quit();
