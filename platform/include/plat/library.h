/** @file library.h Loading shared libraries at run time: by the name the calling code gives,
 *  symbols by name or by ordinal number, and freeing them again. */
#pragma once
#include <string>

namespace plat {

/// An open library; null is none.
using library = void*;

/// Opens the library the caller names ("sound.dll" and "sound.so" both mean the file
/// `sound.so`). An environment variable PLAT_LIBRARY_<STEM> (the stem in capitals, e.g.
/// PLAT_LIBRARY_SOUND) names another file to load instead; otherwise the file beside the
/// program is tried, then the one in the current directory. Null when none loads.
library load_library(const char* name);

/// The address of an exported symbol; null when the library or the symbol is missing.
void* library_symbol(library lib, const char* symbol);

/// The entry exported under ordinal number k: our libraries export it as the C symbol
/// "ordinal_<k>" (k in decimal). Null when missing.
void* library_ordinal(library lib, int k);

/// Closes a library opened by load_library; null does nothing.
void free_library(library lib);

/// The file of the loaded program or library that holds `address` (absolute as the loader
/// knows it); empty when no loaded file holds it.
std::string module_file_of(const void* address);

/// The folder of the running program (without a trailing slash); empty when unknown.
const char* program_folder();

}  // namespace plat
