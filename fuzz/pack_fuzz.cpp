// Any bytes packed: the bytes must be those of the byte-at-a-time compressor
// (its bucket search with the window scan), also with a codec that packed
// something before, and must unpack to the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/files/archive_codec.h"
#include "tests/files/archive_codec_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zbx::PackCodec codec;
  zbx::PackCodec expected;
  const std::size_t third = size / 3;  // first a part of the input, then all of it
  for (std::size_t from : {size - third, std::size_t(0)}) {
    const std::size_t n = zbx::pack(codec, data + from, size - from);
    zbx::reference::reference_pack(expected, data + from, size - from);
    if (codec.output != expected.output || n != codec.output.size()) std::abort();
  }
  if (size >= 2) {
    zbx::PackCodec back;
    zbx::unpack(back, codec.output.data(), codec.output.size());
    if (back.output != std::vector<unsigned char>(data, data + size)) std::abort();
  }
  return 0;
}
