// Native paths and the path primitives built on them.
//
// Paths inside the runtime are C texts with '/' separators. Just before a
// system call a path is copied into a 1024-byte buffer with every '/' turned
// into the platform's separator. A path that does not fit (1024 bytes or more
// with its terminator) is treated as one that does not exist.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zbx {

// Size of the buffer native_path fills, terminator included.
constexpr std::size_t kNativePathSize = 1024;

// Copy path into out in native form; false (out empty) when path is null or
// does not fit. Nothing is allocated.
bool native_path(const char* path, char (&out)[kNativePathSize]) noexcept;

// True when the first six bytes are exactly "mem://" (case-sensitive).
bool is_memory_path(const char* path) noexcept;

// The path exists and is not a directory.
bool is_file(const char* path);

// The path exists and is a directory.
bool is_directory(const char* path);

// Create one directory (its parent must exist); true on success.
bool make_directory(const char* path);

// The identity of the existing file or directory at path, the same for every
// spelling of it (letter case, links, "." and ".."); true with id filled.
bool path_identity(const char* path, std::uint64_t (&id)[2]);

// Create one directory that only this user can use, or accept an existing
// one that already is (posix: a directory, not a link, owned by the user,
// closed to group and others); true when it may be used. For folders in a
// shared place, such as the temporary folder, where another user could have
// made one of that name first to plant files in it.
bool make_private_directory(const char* path);

// Remove a file or a directory.
//   -1: the path does not exist (or cannot be opened for removal, a directory)
//   file: non-zero when deleted, 0 when not (a file held open stays; posix:
//   a named pipe, device or socket stays too, a link goes but not its target)
//   directory: non-zero once it could be opened for removal, also when it is
//   not empty and so stays. Leaving the current directory comes first when
//   the path is that directory.
int delete_path(const char* path);

}  // namespace zbx
