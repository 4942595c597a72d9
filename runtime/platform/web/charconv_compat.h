// Emscripten 3.1.6 (Debian's) ships a C++ library without the floating-point
// std::to_chars and std::from_chars. The web build force-includes this header
// (-include, see runtime/CMakeLists.txt) so the runtime's number rendering
// and reading compile unchanged; charconv_compat.cpp answers them through the
// C library, whose printf and strtod are correctly rounded there.
#pragma once

#include <charconv>

namespace std {

// value in the given format with precision digits (scientific: after the point).
to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision);

// The shortest text in the given format that reads back as value (scientific
// and general only: what the runtime asks for); of those, the nearest.
to_chars_result to_chars(char* first, char* last, double value, chars_format format);

// The number text in [first, last); result_out_of_range leaves value unchanged.
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);

}  // namespace std
