// Base64 (the standard alphabet, with padding): how a WebSocket handshake
// writes its key and its answer.
//
//   base64_encode("hi", 2)               // "aGk="
//   base64_decoded_size("dGhlIHNhbXBsZSBub25jZQ==")   // 16
#pragma once

#include <cstddef>
#include <string>

namespace zbx {

// size bytes at data as base64 text, padded with '=' to a multiple of 4.
std::string base64_encode(const void* data, std::size_t size);

// The byte count that text decodes to, or -1 when it is no well-formed
// padded base64 (a length not a multiple of 4, a character outside the
// alphabet, padding anywhere but at the end).
int base64_decoded_size(const std::string& text);

}  // namespace zbx
