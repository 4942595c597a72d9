/*
 * Loads libraries and finds their functions through a table of three calls. library_calls returns
 * a copy whose entries can be replaced, while system_library_calls keeps the real ones; a failed
 * load or find gives null.
 */
#include "runtime/platform/dynamic_library.h"

#include <windows.h>

namespace zbx::platform {

namespace {

LibraryHandle load(const char* name) { return LoadLibraryA(name); }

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
