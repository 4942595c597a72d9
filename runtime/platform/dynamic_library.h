// Loading system libraries and finding their functions.
#pragma once

#include "runtime/platform/native_handle.h"  // LibraryHandle, LibraryFunction

namespace zbx::platform {

// The three calls, routed through a table so tests can count and fail them.
struct LibraryCalls {
  // Load the library under name as given; null when it cannot be loaded.
  //   win32: LoadLibraryA (the system's search order).
  //   posix: dlopen(RTLD_NOW | RTLD_LOCAL); a Windows name simply is not found.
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
