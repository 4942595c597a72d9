// Path primitives on native paths (already in native form, fitting the system's limits).
#pragma once

#include <cstdint>

namespace zbx::platform {

enum class PathKind { missing, file, directory };

// What the path names; a dangling or unreadable entry counts as missing.
PathKind path_kind(const char* path);

// Create one directory (its parent must exist); true on success.
bool make_directory(const char* path);

// Create one directory that only this user can use, or accept an existing one
// that already is such a directory; true when the path may be used.
// posix: made with mode 0700; an existing one must be a directory (not a
// link), owned by this user, with no rights for group or others.
// win32: made like make_directory; an existing directory is accepted (the
// system's temporary folder already belongs to the user).
bool make_private_directory(const char* path);

// Create one directory that did not exist, for this user only; false when
// the path exists already (whoever made it), so the caller alone uses what it
// made. posix: mode 0700. win32: CreateDirectory.
bool make_new_private_directory(const char* path);

// The identity of the existing file or directory at path, the same for every
// spelling of it (letter case, links, "." and ".."): true with id filled.
// posix: the device and inode numbers. win32: the volume serial number and
// the file index.
bool path_identity(const char* path, std::uint64_t (&id)[2]);

// Delete a file; true on success. A file the runtime holds open is not deleted
// (posix: an exclusive lock on it stands in for the Windows sharing rules).
// posix: only a regular file or a link (the link itself) is deleted; a named
// pipe, a device or a socket stays, so writing to one never destroys it.
bool delete_file(const char* path);

// Remove an empty directory; true on success (a non-empty one stays).
bool remove_directory(const char* path);

// The removal sequence of a directory: open it for listing (sharing
// everything), request its removal while open, close. -1 when the directory
// cannot be opened; otherwise the close's result, non-zero, also when a
// non-empty directory stays.
int remove_directory_while_open(const char* path);

// Move or rename a file or directory; true on success. Callers check first
// that the target does not exist (posix rename would replace it).
bool move_path(const char* from, const char* to);

// Put the file from in the place of the file to in one step (both in the same
// folder), replacing to when it exists; true on success. A file the runtime
// holds open is not replaced. posix: rename. win32: MoveFileEx, replacing.
bool replace_path(const char* from, const char* to);

}  // namespace zbx::platform
