// The input of a fuzzer that feeds a stream in pieces: byte 0 = how many
// split points follow (mod 16), then that many bytes of piece lengths
// (0 means 1), then the stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zbx::fuzz {

struct SplitInput {
  const std::uint8_t* cuts = nullptr;  // the piece lengths
  std::size_t splits = 0;
  const std::uint8_t* stream = nullptr;
  std::size_t length = 0;

  // Piece k of a feed that uses the first `used` split points: its length
  // (times scale), or all that is left after them; never more than is left.
  std::size_t piece(std::size_t k, std::size_t used, std::size_t left, std::size_t scale = 1) const {
    const std::size_t n = k < used ? (cuts[k] == 0 ? 1 : cuts[k]) * scale : left;
    return n < left ? n : left;
  }
};

// False for an empty input (nothing to split).
inline bool read_split_input(const std::uint8_t* data, std::size_t size, SplitInput& in) {
  if (size == 0) return false;
  in.splits = data[0] % 16;
  if (in.splits + 1 > size) in.splits = size - 1;
  in.cuts = data + 1;
  in.stream = data + 1 + in.splits;
  in.length = size - 1 - in.splits;
  return true;
}

}  // namespace zbx::fuzz
