// Native handle types shared by the platform layer and the portable code.
#pragma once

#include <cstdint>

namespace zbx::platform {

// A native file handle; null means none.
// win32: the HANDLE itself. posix: the descriptor plus one, so that 0 stays "none".
using NativeHandle = void*;

// A top-level window; null means none (posix never has one).
using WindowHandle = void*;

// A native socket; kNoSocket (-1) is none, and reaches the system as an
// invalid socket (win32 INVALID_SOCKET).
using SocketHandle = std::int64_t;
constexpr SocketHandle kNoSocket = -1;

// A loaded system library; null means none.
using LibraryHandle = void*;

// Any function's address, to be cast to its real type by whoever calls it.
using LibraryFunction = void (*)();

}  // namespace zbx::platform
