// Path primitives on native paths (already in native form, fitting the system's limits).
#pragma once

namespace zbx::platform {

enum class PathKind { missing, file, directory };

// What the path names; a dangling or unreadable entry counts as missing.
PathKind path_kind(const char* path);

// Create one directory (its parent must exist); true on success.
bool make_directory(const char* path);

// Delete a file; true on success. A file the runtime holds open is not deleted
// (posix: an exclusive lock on it stands in for the Windows sharing rules).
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

// Rename the file from to to, replacing a file to that exists, in one step:
// to names either its old or its new contents, never a mixture or nothing.
// true on success; on failure both stay as they were.
bool replace_path(const char* from, const char* to);

}  // namespace zbx::platform
