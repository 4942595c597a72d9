// Native file handles: opening, reading, writing, closing.
#pragma once

#include <cstdint>

#include "runtime/platform/native_handle.h"

namespace zbx::platform {

// Open for writing, shared with nobody, created if missing, positioned at the end.
// posix: open + flock(LOCK_EX | LOCK_NB), so a second open by the runtime fails.
NativeHandle open_append_exclusive(const char* path);

// Write n bytes; true when all of them were written.
bool write_bytes(NativeHandle handle, const void* src, std::uint32_t n);

// Close a handle; a null handle is ignored.
void close_handle(NativeHandle handle);

}  // namespace zbx::platform
