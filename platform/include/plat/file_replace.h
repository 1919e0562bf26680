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
/// the file keeps its owner, group, mode and access list (a save whose list could not be
/// kept is refused with that error, never written more open). Being a new file renamed into
/// place, it no longer shares its content with another name hard-linked to the old one.
/// Temporaries that a killed write left beside the file are
/// removed by the next write into that folder (only those whose writing process is gone).
/// `before_rename`, when given, is called with the temporary's path just before the rename. 0 or the system error number; on an error
/// the temporary is gone and the file unchanged.
int replace_file(const char* name, const void* data, size_t size, void (*before_rename)(const char* temp) = nullptr);

/// A write past the process's file-size limit raises SIGXFSZ, whose default ends the process
/// (and with it the battle being saved, or the program at its first log line). Ignored, the
/// write fails with EFBIG instead and is refused with that reason. The program calls this at
/// its start, replace_file before its first write; a disposition someone set on purpose is
/// left alone.
void ignore_file_size_signal();

/// Faults replace_file meets as a folder that takes no new file or a disk that fills up would
/// give them, so that tests can show what the programs do then (even as root, whom the
/// system lets write anywhere). Each is a system error number, 0 for none.
struct file_faults {
    int create = 0;  ///< the temporary cannot be made (EACCES: a read-only folder; EROFS)
    int write = 0;   ///< the bytes stop halfway with this error (ENOSPC: the disk filled up)
    int sync = 0;    ///< every byte taken, the flush to the disk fails (ENOSPC, EIO)
};
/// Faults for every replace_file from now on; null: none again.
void set_file_faults(const file_faults* faults);

}  // namespace plat
