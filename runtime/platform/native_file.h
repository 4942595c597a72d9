// Native file handles: opening, reading, writing, seeking, closing.
//
// Paths arrive in native form and already fit the system's limits; the
// portable layer (runtime/files/native_path.h) makes sure of that.
#pragma once

#include <cstdint>

#include "runtime/platform/native_handle.h"

namespace zbx::platform {

// --- opening ---------------------------------------------------------------

// Open an existing file (not a directory) for reading, shared with nobody.
// posix: open + flock(LOCK_EX | LOCK_NB), so a second open by the runtime fails.
NativeHandle open_read_exclusive(const char* path);

// Open an existing file (not a directory) for reading, shared with other
// readers only: a file many copies of a program read at once (the media
// archive in the executable). posix: open + flock(LOCK_SH | LOCK_NB), so an
// exclusive open by the runtime fails while it lasts. win32: FILE_SHARE_READ.
NativeHandle open_read_shared(const char* path);

// Create the file empty for reading and writing, shared with nobody (CREATE_ALWAYS).
// posix: the lock is taken before truncating, so a file another opener holds
// keeps its bytes; a link at the path is not followed (the open fails); a
// named pipe or a device is opened as it is, never truncated; the open never
// blocks.
NativeHandle create_always_exclusive(const char* path);

// Open for writing, shared with nobody, created if missing, positioned at the end.
// posix: open + flock(LOCK_EX | LOCK_NB), so a second open by the runtime fails;
// the open never blocks (a named pipe without a reader fails).
NativeHandle open_append_exclusive(const char* path);

// The runtime's own files (the trace log, unpacked archive entries): as the
// two opens above, but only a regular file is opened and a link is never
// followed, so nobody can point them elsewhere or plant a pipe that blocks.
// win32: the same as create_always_exclusive and open_append_exclusive.
NativeHandle create_always_own(const char* path);
NativeHandle open_append_own(const char* path);

// Close a handle; a null handle is ignored.
void close_handle(NativeHandle handle);

// --- reading and writing -----------------------------------------------------

// Read up to n bytes at the system pointer; the count delivered (0 at the
// end of the file), or -1 when the system read fails.
std::int64_t read_bytes(NativeHandle handle, void* dst, std::uint32_t n);

// Write n bytes; true when all of them were written.
bool write_bytes(NativeHandle handle, const void* src, std::uint32_t n);

// --- position and attributes ---------------------------------------------------

// Move the system pointer to an absolute position; false when the system
// refuses (a negative position always is refused).
bool seek_absolute(NativeHandle handle, std::int64_t position);

// True when the handle is a file on a disk (a regular file): reads of it
// deliver all that is there, so they can be made in larger blocks. False for
// devices, pipes and consoles.
bool handle_is_disk_file(NativeHandle handle);

// The open file's current size; -1 when the query fails.
std::int64_t handle_file_size(NativeHandle handle);

// The open file's last-write time in 100-nanosecond units since 1 January
// 1601 (UTC); false when it cannot be read.
bool handle_last_write_time(NativeHandle handle, std::uint64_t* time_100ns);

}  // namespace zbx::platform
