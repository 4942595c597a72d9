// Native handle types shared by the platform layer and the portable code.
#pragma once

namespace zbx::platform {

// A native file handle; null means none.
// win32: the HANDLE itself. posix: the descriptor plus one, so that 0 stays "none".
using NativeHandle = void*;

// A top-level window; null means none (posix never has one).
using WindowHandle = void*;

}  // namespace zbx::platform
