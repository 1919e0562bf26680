/** @file file_replace.h Replacing a file whole and durably, for files a player keeps (saved games). */
#pragma once
#include <cstddef>

namespace plat {

/// Replaces a file whole and durably: the bytes go to a temporary of this call's own beside
/// it (a unique name, created exclusively, never through a link), are synced, and the
/// temporary is renamed over the file; then the folder is synced. An existing regular file
/// whose mode lacks the owner's write bit, or that this user may not write, is left as it was
/// (EACCES); a folder of that name gives EISDIR. `before_rename`, when given, is called with
/// the temporary's path just before the rename. 0 or the system error number; on an error
/// the temporary is gone and the file unchanged.
int replace_file(const char* name, const void* data, size_t size, void (*before_rename)(const char* temp) = nullptr);

}  // namespace plat
