/** @file remap.h Colour remap tables: 256 bytes, entry i giving the index that replaces i. */
#pragma once
#include <cstdint>

namespace vorlak {

/// Entry i gives the colour index that replaces index i. The palette builds them
/// (palette::build_*_table); surfaces and the sprite blitters apply them.
using remap_table = uint8_t[256];

/// Sets every entry to its own index.
void make_identity_table(uint8_t* table);

}  // namespace vorlak
