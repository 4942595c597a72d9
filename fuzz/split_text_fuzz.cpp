// Any bytes as a text and its delimiters (the first byte counts the
// delimiters, the next ones are them): splitting must stay inside the text,
// and the pieces must be exactly the runs between delimiters, in order, in
// both modes, also when the array is reused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/arrays/array_operations.h"
#include "runtime/arrays/rt_array.h"
#include "runtime/text/rt_string.h"

namespace {

std::vector<std::string> reference_split(const std::string& text, const std::string& delimiters,
                                         bool skip_empty) {
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (delimiters.find(text[i]) == std::string::npos) {
      piece += text[i];
      continue;
    }
    if (!skip_empty || !piece.empty()) pieces.push_back(piece);
    piece.clear();
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

void check(const std::string& text, const std::string& delimiters, bool skip_empty,
           zbx::RtArray<zbx::RtString>& array) {
  const zbx::RtString source(text.data(), static_cast<std::int32_t>(text.size()));
  const std::int32_t n = zbx::split_text(source, array, delimiters.c_str(), skip_empty);
  const std::vector<std::string> expected = reference_split(text, delimiters, skip_empty);
  if (n != static_cast<std::int32_t>(expected.size()) || array.size1 != n) std::abort();
  for (std::int32_t i = 0; i < n; ++i) {
    const zbx::RtString& got = array.data[i];
    if (std::string(got.data(), static_cast<std::size_t>(got.length())) !=
        expected[static_cast<std::size_t>(i)])
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 8192) return 0;
  const std::size_t count = data[0] % 5;
  if (size < 1 + count) return 0;
  std::string delimiters;
  for (std::size_t i = 1; i <= count; ++i) {
    if (data[i] != 0) delimiters += static_cast<char>(data[i]);  // a C text: zero ends it
  }
  const std::string text(reinterpret_cast<const char*>(data) + 1 + count, size - 1 - count);
  zbx::RtArray<zbx::RtString> array;
  check(text, delimiters, false, array);
  check(text, delimiters, true, array);  // the same array again
  check(text, "", false, array);
  // A piece of the array as the text to split: the array is overwritten meanwhile.
  if (array.size1 > 0) {
    const std::string first(array.data[0].data(), static_cast<std::size_t>(array.data[0].length()));
    const std::int32_t n = zbx::split_text(array.data[0], array, delimiters.c_str(), true);
    if (n != static_cast<std::int32_t>(reference_split(first, delimiters, true).size())) std::abort();
  }
  return 0;
}
