/** @file language.h The language of the programs' texts and the extension of their language files. */
#pragma once
#include <cstdint>

namespace vorlak {

constexpr int32_t LANGUAGE_ENGLISH = 0;
constexpr int32_t LANGUAGE_FRENCH = 1;
constexpr int32_t LANGUAGE_GERMAN = 2;

/// 0 English, 1 French, 2 German; 0 at load.
int32_t language();

/// The extension that a file name without "." receives: ".txt" at load, then ".TXT", ".FRE"
/// or ".GER" as set_language chose.
const char* language_extension();

/// Sets the language and its extension; an id other than 0, 1 or 2 changes neither.
void set_language(int32_t id);

}  // namespace vorlak
