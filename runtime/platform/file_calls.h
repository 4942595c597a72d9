// The file system calls of the runtime as one table of replaceable entries.
//
// Portable code reaches files, folders and the current directory only through
// file_calls(), never through the backend functions themselves, so a test can
// swap one entry for the life of a scope and make the system fail on demand
// (a full disk, a short write, a read error, a file that cannot be created):
//
//   ScopedCall full_disk(platform::file_calls(), &platform::FileCalls::write_bytes, &fail_write);
//
// The defaults are the backend's functions (native_file.h, native_fs.h,
// current_directory.h, directory_listing.h); each entry keeps their contract.
// Entries are swapped by tests on the main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/platform/directory_listing.h"
#include "runtime/platform/native_fs.h"
#include "runtime/platform/native_handle.h"

namespace zbx::platform {

struct FileCalls {
  // --- native files (native_file.h) ---
  NativeHandle (*open_read_exclusive)(const char* path);      // existing file, shared with nobody
  NativeHandle (*create_always_exclusive)(const char* path);  // created empty, shared with nobody
  NativeHandle (*open_append_exclusive)(const char* path);    // created if missing, at its end
  NativeHandle (*create_always_own)(const char* path);        // the runtime's own: regular only, no link
  NativeHandle (*open_append_own)(const char* path);          // the runtime's own: regular only, no link
  void (*close_handle)(NativeHandle handle);                  // null is ignored
  std::int64_t (*read_bytes)(NativeHandle handle, void* dst, std::uint32_t n);  // count, 0 at end, -1 error
  bool (*write_bytes)(NativeHandle handle, const void* src, std::uint32_t n);   // all n written
  bool (*seek_absolute)(NativeHandle handle, std::int64_t position);            // false when refused
  std::int64_t (*handle_file_size)(NativeHandle handle);                        // -1 when the query fails
  bool (*handle_last_write_time)(NativeHandle handle, std::uint64_t* time_100ns);  // since 1601, UTC
  bool (*handle_is_disk_file)(NativeHandle handle);                                // a regular file

  // --- paths (native_fs.h) ---
  PathKind (*path_kind)(const char* path);                 // missing, file or directory
  bool (*make_directory)(const char* path);                // one level
  bool (*make_private_directory)(const char* path);        // one level, this user's alone
  bool (*delete_file)(const char* path);                   // a file the runtime holds open stays
  bool (*remove_directory)(const char* path);              // an empty one
  int (*remove_directory_while_open)(const char* path);    // -1 when it cannot be opened
  bool (*move_path)(const char* from, const char* to);     // the target must not exist
  bool (*replace_path)(const char* from, const char* to);  // in one step, replacing the target

  // --- the current directory (current_directory.h) ---
  std::string (*current_directory)();               // empty on failure
  bool (*set_current_directory)(const char* path);  // true on success

  // --- listing (directory_listing.h) ---
  bool (*list_directory_entries)(const char* folder, DirectoryVisitor visit, void* context);
};

// The process-wide table; constant-initialised with the backend's functions,
// so it is usable before any static constructor runs.
FileCalls& file_calls() noexcept;

// The backend's own table (what file_calls() holds until a test swaps an entry).
const FileCalls& system_file_calls() noexcept;

}  // namespace zbx::platform
