// Separator conversion for paths held as std::string inside the runtime.
#pragma once

#include <string>

namespace zbx {

// Every '\\' turned into '/'.
std::string with_forward_slashes(std::string path);

// Every '/' turned into the platform's native separator.
std::string to_native_separators(std::string path);

}  // namespace zbx
