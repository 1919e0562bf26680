/** @file version.h The library's version text and the check a program makes before starting the library. */
#pragma once
#include <cstdint>

#include "vorlak/core/result.h"

namespace vorlak {

/// The version of the library's interface; a program passes the text it was compiled with.
constexpr const char* library_version = "4.00";

constexpr const char* VERSION_MISMATCH_TEXT =
    "This program was built with other VORLAK library headers than the library it runs with. "
    "Please rebuild VORLAK.LIB.";
constexpr const char* VERSION_MISMATCH_CAPTION = "VORLAK version mismatch";

/// 0 when `version` equals library_version exactly. Otherwise tells the user in a message box
/// (one OK button, no owner; headless also on standard error) and returns 1; a null text is a
/// mismatch too.
result check_library_version(const char* version);

}  // namespace vorlak
