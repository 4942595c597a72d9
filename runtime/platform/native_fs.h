// Path primitives on native paths (already in native form, fitting the system's limits).
#pragma once

namespace zbx::platform {

enum class PathKind { missing, file, directory };

// What the path names; a dangling or unreadable entry counts as missing.
PathKind path_kind(const char* path);

// Create one directory (its parent must exist); true on success.
bool make_directory(const char* path);

// Delete a file; true on success.
bool delete_file(const char* path);

// Remove an empty directory; true on success (a non-empty one stays).
bool remove_directory(const char* path);

}  // namespace zbx::platform
