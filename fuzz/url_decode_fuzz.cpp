// Any bytes as a percent-encoded text: decoding must stay inside the text and
// never grow it, and encoding any bytes must decode back to exactly them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/text/rt_string.h"
#include "runtime/text/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  const zbx::RtString text(reinterpret_cast<const char*>(data), static_cast<std::int32_t>(size));
  zbx::RtString decoded;
  zbx::url_decode(decoded, text);
  if (decoded.length() > text.length() || decoded.data()[decoded.length()] != 0) std::abort();

  zbx::RtString encoded, back;
  zbx::url_encode(encoded, text);
  zbx::url_decode(back, encoded);
  if (back.length() != text.length() || std::memcmp(back.data(), text.data(), size) != 0) std::abort();

  zbx::RtString same(text);  // out may be the operand
  zbx::url_decode(same, same);
  if (same.length() != decoded.length() || std::memcmp(same.data(), decoded.data(), same.length()) != 0)
    std::abort();
  return 0;
}
