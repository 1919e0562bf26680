/** @file view_art.h The pictures the battlefield view draws with, as the art loader hands them over. */
#pragma once
#include <cstdint>

struct texture;
namespace vorlak {
class sprite;
}

/// Each pointer is the first of a sheet's pieces in cutting order; the art loader sets them
/// once the sheets are cut. A missing sheet leaves its pointer null and the view draws
/// without it (the ground as flat colour, no trees, houses or bursts).
struct battle_view_art {
    texture* ground_tiles = nullptr;      ///< 15 tiles of "gtex3.pcx", row * 5 + piece
    texture* road_tiles = nullptr;        ///< 12 tiles of "texture.pcx", row * 4 + column
    texture* detail_tiles = nullptr;      ///< 12 tiles of "rtex3.pcx", row * 4 + column
    vorlak::sprite* trees = nullptr;      ///< 8 frames of "trees.pcx"
    vorlak::sprite* houses = nullptr;     ///< 16 frames of "houses.pcx", row * 4 + column
    vorlak::sprite* houses2 = nullptr;    ///< 16 frames of "houses2.pcx"
    vorlak::sprite* houses3 = nullptr;    ///< 16 frames of "houses3.pcx"
    vorlak::sprite* landmarks = nullptr;  ///< 32 frames: "bldg.pcx" then "bldg2.pcx", 4 * kind + quarter
    vorlak::sprite* stuff2 = nullptr;     ///< 8 frames of "stuff2.pcx"
    vorlak::sprite* bursts = nullptr;     ///< 16 frames of "explode.pcx"
};
extern battle_view_art view_art;

/// Loads and cuts the view's sheets from the current folder and points view_art at them
/// (the pictures stay loaded for the process). Returns the number of sheets missing; their
/// pointers stay null.
int32_t load_view_art();
