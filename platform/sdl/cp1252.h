/** @file cp1252.h Conversions between the programs' Windows-1252 texts and SDL's UTF-8. */
#pragma once
#include <string>

namespace plat::detail {

/// The Windows-1252 byte of the first character of a UTF-8 text; -1 when it has none.
int utf8_first_to_cp1252(const char* utf8);
/// A Windows-1252 text as UTF-8.
std::string cp1252_to_utf8(const char* text);

}  // namespace plat::detail
