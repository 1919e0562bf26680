/** @file stream_file.h The library's one way of opening a standard C stream file. */
#pragma once
#include <cstdio>

namespace vorlak {

/// Opens a C stream with the C library's mode text ("r", "rt", "w+b" ...) through the platform's
/// file resolver: "\" separates folders, a leading ".\" is the current directory, and names
/// match existing files without regard to case. Reading in text mode stops at a byte 0x1A and
/// reads CR LF as LF. Null on failure.
FILE* open_stream_file(const char* path, const char* mode);

}  // namespace vorlak
