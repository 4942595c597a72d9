// Path separators: the one vocabulary for '/' and '\\' in paths.
//
// Paths inside the runtime use '/'; a path turns native just before a system
// call, and a folder the system reports turns back to '/' before a program
// sees it. Both separators end a path component on every platform, as the
// Windows system reads them.
#pragma once

#include <cstddef>
#include <string>

namespace zbx {

// True for '/' and '\\'.
constexpr bool is_path_separator(char c) noexcept { return c == '/' || c == '\\'; }

// Every '\\' turned into '/'.
std::string with_forward_slashes(std::string path);

// Every '\\' of a C text turned into '/' in place; returns its length (0 for null).
int to_forward_slashes(char* text) noexcept;

// Every '/' turned into the platform's native separator.
std::string to_native_separators(std::string path);

// Copy n bytes of path to out with every '/' turned native (out holds n bytes).
void copy_with_native_separators(const char* path, std::size_t n, char* out) noexcept;

// The part after the last separator of either kind; the whole path without one.
//   "Media/gfx\\a.png" -> "a.png"     "a.png" -> "a.png"     "dir/" -> ""
const char* last_path_component(const char* path) noexcept;

// path cut at its last separator of either kind, the separator dropped; a
// path without one comes back whole.
//   "C:/game/run.exe" -> "C:/game"     "run.exe" -> "run.exe"
std::string without_last_component(std::string path);

}  // namespace zbx
