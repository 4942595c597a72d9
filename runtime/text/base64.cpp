#include "runtime/text/base64.h"

#include <cstdint>

namespace zbx {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool in_alphabet(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string base64_encode(const void* data, std::size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const std::size_t n = size - i < 3 ? size - i : 3;
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    text += n > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

int base64_decoded_size(const std::string& text) {
  const std::size_t size = text.size();
  if (size % 4 != 0 || size > 0x3FFFFFFF) return -1;
  std::size_t padding = 0;
  if (size > 0 && text[size - 1] == '=') ++padding;
  if (size > 1 && text[size - 2] == '=') ++padding;
  for (std::size_t i = 0; i < size - padding; ++i) {
    if (!in_alphabet(text[i])) return -1;
  }
  return static_cast<int>(size / 4 * 3 - padding);
}

}  // namespace zbx
