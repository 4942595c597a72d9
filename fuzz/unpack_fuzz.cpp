// Any bytes as a packed stream: the decoder must stay inside its input and
// its window, end cleanly, and give what the byte-at-a-time decoder gives
// (output, ring and ring position), also when its codec held an earlier
// stream. A stream that unpacks is packed again: the bytes must be those of
// the byte-at-a-time compressor, and must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/files/archive_codec.h"
#include "tests/files/archive_codec_reference.h"

namespace {

bool same_state(const zbx::PackCodec& a, const zbx::PackCodec& b) {
  return a.output == b.output && a.window_pos == b.window_pos &&
         std::memcmp(a.window, b.window, sizeof a.window) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input twice through one codec: first its second half, then all of it.
  zbx::PackCodec codec;
  zbx::PackCodec reference;
  const std::size_t half = size / 2;
  zbx::unpack(codec, data + half, size - half);
  zbx::reference::reference_unpack(reference, data + half, size - half);
  if (!same_state(codec, reference)) std::abort();
  const std::size_t n = zbx::unpack(codec, data, size);
  zbx::reference::reference_unpack(reference, data, size);
  if (!same_state(codec, reference)) std::abort();
  if (n != codec.output.size()) std::abort();
  if (n > size * 17 + 17) std::abort();  // at most 17 bytes from a 2-byte match
  if (n >= 2) {
    const std::vector<unsigned char> original = codec.output;
    zbx::PackCodec again;
    zbx::pack(again, original.data(), original.size());
    zbx::PackCodec expected;
    zbx::reference::reference_pack(expected, original.data(), original.size());
    if (again.output != expected.output) std::abort();
    zbx::PackCodec back;
    zbx::unpack(back, again.output.data(), again.output.size());
    if (back.output != original) std::abort();
  }
  return 0;
}
