#include "runtime/core/error_codes.h"

namespace zbx {

namespace {

// Texts of codes 0 to 20; the gaps are codes with no text of their own.
const char* const kErrorTexts[21] = {
    "success",       "unknown error", "unknown error", "no such file",  "unknown error", "unknown error",
    "unknown error", "out of memory", "unknown error", "out of bounds", "unknown error", "unknown error",
    "unknown error", "unknown error", "unknown error", "unknown error", "unknown error", "unknown error",
    "unknown error", "unknown error", "out of data",
};

}  // namespace

const char* error_code_text(int code) noexcept {
  return code >= 0 && code < 21 ? kErrorTexts[code] : "unknown error";
}

}  // namespace zbx
