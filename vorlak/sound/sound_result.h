/** @file sound_result.h The sound operations' result codes. */
#pragma once
#include <cstdint>

namespace vorlak {

using sound_result = int32_t;

// Numbers the outcomes of sound operations and declares the lookup of their names. Zero means
// success, which callers test with r != 0. Engine answers are cast straight to this type and the
// name lookup switches on bare numbers, so a value cannot be changed here alone.
constexpr sound_result SNDERR_OK = 0, SNDERR_NO_DRIVER = 1, SNDERR_ENGINE_MISSING = 4, SNDERR_NO_DEVICE = 3,
                       SNDERR_NOCANDO = 6, SNDERR_BAD_DEVICE_OPEN = 7, SNDERR_BAD_FILE_OPEN = 8,
                       SNDERR_BAD_FILE_CLOSE = 9, SNDERR_BAD_PARAM = 10, SNDERR_NO_SUPPORT = 11,
                       SNDERR_ALREADY_OPEN = 12, SNDERR_ALREADY_ACTIVE = 13, SNDERR_NO_MEM = 16,
                       SNDERR_BAD_FORMAT = 17, SNDERR_UNINITIALIZED = 18, SNDERR_NOT_LOADED = 19,
                       SNDERR_NOT_ACTIVE = 20, SNDERR_NO_CLASS = 21, SNDERR_NO_WINDOW = 22,
                       SNDERR_WINAPI_FAILURE = 23, SNDERR_BAD_DSB_WRITE = 24, SNDERR_BAD_DSB_UNLOCK = 26,
                       SNDERR_BAD_DSB_PLAY = 27;

/// The code's name ("SNDERR_UNDEFINED" for a code without one).
const char* sound_result_name(sound_result code);

}  // namespace vorlak
