// Any bytes as UTF-8: folding in place must stay inside the text, never grow
// it, leave a terminated text, and keep a text of bytes below 128 unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/text/rt_string.h"
#include "runtime/text/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  zbx::RtString text(reinterpret_cast<const char*>(data), static_cast<std::int32_t>(size));
  zbx::utf8_to_bytes(text);
  const std::int32_t n = text.length();
  if (n > static_cast<std::int32_t>(size) || text.data()[n] != 0) std::abort();

  std::string ascii;  // continuation bytes are taken unchecked, so only pure ASCII must stay
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] < 128) ascii += static_cast<char>(data[i]);
  }
  // Plain ASCII comes through unchanged.
  zbx::RtString plain(ascii.data(), static_cast<std::int32_t>(ascii.size()));
  zbx::utf8_to_bytes(plain);
  if (std::string(plain.data(), static_cast<std::size_t>(plain.length())) != ascii) std::abort();
  return 0;
}
