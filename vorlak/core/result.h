/** @file result.h The library's result codes: 0 is success, a small positive code a failure. */
#pragma once
#include <cstdint>

namespace vorlak {

using result = int32_t;

constexpr result OK = 0;
constexpr result LIBERR_GENERAL = 1;
constexpr result SYSTEM = 2;
constexpr result INVALID_PARAM = 3;
constexpr result OUT_OF_MEMORY = 4;
constexpr result FILE_NOT_FOUND = 6;
constexpr result NOT_INITED = 7;
constexpr result NOT_FEATURE = 8;
constexpr result NULL_SPRITE = 9;
constexpr result BUFF_NOT_SYNCED = 10;
constexpr result ID_NOT_FOUND = 11;
constexpr result DUPLICATE_ID = 12;
constexpr result FONT_NOT_FOUND = 13;
constexpr result INVALID_TEXT = 14;
constexpr result OUT_OF_RESOURCES = 15;
/// A null pointer argument; the library shows it without a name.
constexpr result NULL_ARGUMENT = 16;
/// A failed display call; shown without a name.
constexpr result DISPLAY_FAILED = 18;

/// The name under which the library shows a code ("UNDEFINED" for 0, 5 and outside 1-15).
const char* result_name(result code);

}  // namespace vorlak
