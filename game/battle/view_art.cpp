/** @file view_art.cpp The view's picture pointers, set by the art loader. */
#include "game/battle/view_art.h"

battle_view_art view_art;
