/** @file sound_result.cpp Names of the sound result codes. */
#include "vorlak/sound/sound_result.h"

namespace vorlak {

// Looks up a code's name and returns a string literal, so the result is never null and needs no
// freeing. Codes 0 and 4 have constants but no case here, and give "SNDERR_UNDEFINED" like an
// unknown number. sound_error_text() compares against that exact spelling to leave out the colon,
// so both must change together.
const char* sound_result_name(sound_result code) {
    switch (code) {
    case 1: return "SNDERR_NO_DRIVER";
    case 3: return "SNDERR_NO_DEVICE";
    case 6: return "SNDERR_NOCANDO";
    case 7: return "SNDERR_BAD_DEVICE_OPEN";
    case 8: return "SNDERR_BAD_FILE_OPEN";
    case 9: return "SNDERR_BAD_FILE_CLOSE";
    case 10: return "SNDERR_BAD_PARAM";
    case 11: return "SNDERR_NO_SUPPORT";
    case 12: return "SNDERR_ALREADY_OPEN";
    case 13: return "SNDERR_ALREADY_ACTIVE";
    case 16: return "SNDERR_NO_MEM";
    case 17: return "SNDERR_BAD_FORMAT";
    case 18: return "SNDERR_UNINITIALIZED";
    case 19: return "SNDERR_NOT_LOADED";
    case 20: return "SNDERR_NOT_ACTIVE";
    case 21: return "SNDERR_NO_CLASS";
    case 22: return "SNDERR_NO_WINDOW";
    case 23: return "SNDERR_WINAPI_FAILURE";
    case 24: return "SNDERR_BAD_DSB_WRITE";
    case 26: return "SNDERR_BAD_DSB_UNLOCK";
    case 27: return "SNDERR_BAD_DSB_PLAY";
    default: return "SNDERR_UNDEFINED";
    }
}

}  // namespace vorlak
