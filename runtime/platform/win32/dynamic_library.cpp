#include "runtime/platform/dynamic_library.h"

#include <windows.h>

#include <cstring>

namespace zbx::platform {

namespace {

// A name without a folder comes from the system's folders only (the
// program's folder and System32), never from PATH or the current directory,
// where anyone may have left a library of that name.
LibraryHandle load(const char* name) {
  if (std::strpbrk(name, "/\\:") == nullptr)
    return LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  return LoadLibraryA(name);
}

LibraryFunction find(LibraryHandle library, const char* name) {
  return reinterpret_cast<LibraryFunction>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void unload(LibraryHandle library) { FreeLibrary(static_cast<HMODULE>(library)); }

constexpr LibraryCalls kSystemCalls = {load, find, unload};
LibraryCalls calls = kSystemCalls;

}  // namespace

LibraryCalls& library_calls() noexcept { return calls; }

const LibraryCalls& system_library_calls() noexcept { return kSystemCalls; }

}  // namespace zbx::platform
