/** @file stream_file.cpp Opening C streams through the platform's file service. */
#include "vorlak/core/stream_file.h"

#include "plat/files.h"

namespace vorlak {

FILE* open_stream_file(const char* path, const char* mode) { return plat::open_file(path, mode); }

}  // namespace vorlak
