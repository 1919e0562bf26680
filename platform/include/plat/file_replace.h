/** @file file_replace.h Replacing a file whole and durably: the one way every file a player keeps (saved games, settings, hall of fame) is written. */
#pragma once
#include <cstddef>

namespace plat {

/// Replaces a file whole and durably: the bytes go to a temporary of this call's own beside
/// it (a unique name, created exclusively, never through a link), are synced, and the
/// temporary is renamed over the file; then the folder is synced. An existing regular file
/// whose mode lacks the owner's write bit, or that this user may not write, is left as it was
/// (EACCES); a folder of that name gives EISDIR, a pipe, device or socket ENODEV and links
/// that go round in a loop ELOOP. A link is followed and its target written, the link kept;
/// the file keeps its permissions. Temporaries that a killed write left beside the file are
/// removed by the next write into that folder (only those whose writing process is gone).
/// `before_rename`, when given, is called with the temporary's path just before the rename. 0 or the system error number; on an error
/// the temporary is gone and the file unchanged.
int replace_file(const char* name, const void* data, size_t size, void (*before_rename)(const char* temp) = nullptr);

}  // namespace plat
