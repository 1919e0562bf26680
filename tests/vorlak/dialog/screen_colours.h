/** @file screen_colours.h The twenty fixed screen colours the library's controls draw with, set on the virtual screen so that reference pictures can be looked at. */
#pragma once
#include <cstdint>

#include "plat/screen.h"

namespace dlg {

inline void set_fixed_screen_colours() {
    static const uint8_t fixed[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    plat::rgb colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {uint8_t(i), uint8_t(i), uint8_t(255 - i)};
    for (int i = 0; i < 20; ++i) {
        const int at = i < 10 ? i : 236 + i;
        colours[at] = {fixed[i][0], fixed[i][1], fixed[i][2]};
    }
    colours[30] = {60, 80, 120};  // the test panels' background
    plat::set_screen_palette(0, 256, colours, true);
}

}  // namespace dlg
