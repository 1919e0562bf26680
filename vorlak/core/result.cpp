/** @file result.cpp Names of the library's result codes. */
#include "vorlak/core/result.h"

namespace vorlak {

// Looks a result code up in a table ordered by code value, so a new name must stand at its own
// number.
const char* result_name(result code) {
    static const char* const names[] = {
        "UNDEFINED",    "LIBERR_GENERAL", "SYSTEM",          "INVALID_PARAM",  "OUT_OF_MEMORY",
        "UNDEFINED",    "FILE_NOT_FOUND", "NOT_INITED",      "NOT_FEATURE",    "NULL_SPRITE",
        "BUFF_NOT_SYNCED", "ID_NOT_FOUND", "DUPLICATE_ID",   "FONT_NOT_FOUND", "INVALID_TEXT",
        "OUT_OF_RESOURCES"};
    // Codes such as 16 and 18 stop here, before the index.
    if (code < 0 || code > OUT_OF_RESOURCES) return "UNDEFINED";
    return names[code];
}

}  // namespace vorlak
