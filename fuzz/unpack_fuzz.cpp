// Any bytes as a packed stream: the decoder must stay inside its input and
// its window and end cleanly. A stream that unpacks is packed again and must
// come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/files/archive_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zbx::PackCodec codec;
  const std::size_t n = zbx::unpack(codec, data, size);
  if (n != codec.output.size()) std::abort();
  if (n > size * 17 + 17) std::abort();  // at most 17 bytes from a 2-byte match
  if (n >= 2) {
    zbx::PackCodec again;
    std::vector<unsigned char> original = codec.output;
    zbx::pack(again, original.data(), original.size());
    zbx::PackCodec back;
    zbx::unpack(back, again.output.data(), again.output.size());
    if (back.output != original) std::abort();
  }
  return 0;
}
