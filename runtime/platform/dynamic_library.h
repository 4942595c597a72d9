// Loading system libraries and finding their functions.
#pragma once

#include "runtime/platform/native_handle.h"  // LibraryHandle, LibraryFunction

namespace zbx::platform {

// The three calls, routed through a table so tests can count and fail them.
struct LibraryCalls {
  // Load the library under name as given; null when it cannot be loaded.
  //   win32: a name without a folder from the system's folders only
  //          (LoadLibraryExA with LOAD_LIBRARY_SEARCH_DEFAULT_DIRS: the program's
  //          folder, System32; never PATH or the current directory); a path as given.
  //   posix: dlopen(RTLD_NOW | RTLD_LOCAL); a name ending in ".dll" (any case)
  //          is not found, without asking the loader.
  LibraryHandle (*load)(const char* name);
  // The exported function of exactly that name (case-sensitive); null when missing.
  //   win32: GetProcAddress. posix: dlsym.
  LibraryFunction (*find)(LibraryHandle library, const char* name);
  // Let go of a library loaded by load. win32: FreeLibrary. posix: dlclose.
  void (*unload)(LibraryHandle library);
};

// The table in use; constant-initialised with the system's calls.
LibraryCalls& library_calls() noexcept;

// The system's calls, to restore or forward to.
const LibraryCalls& system_library_calls() noexcept;

}  // namespace zbx::platform
