// SHA-1: the digest a WebSocket handshake proves itself with. Not for
// anything that needs a secure hash; SHA-1 is broken for that.
//
//   unsigned char digest[kSha1Size];
//   sha1("abc", 3, digest);              // a9993e36 4706816a ...
#pragma once

#include <cstddef>
#include <cstdint>

namespace zbx {

constexpr int kSha1Size = 20;  // digest bytes

// The 20-byte digest of size bytes at data (null only when size is 0) into out.
void sha1(const void* data, std::size_t size, unsigned char out[kSha1Size]) noexcept;

}  // namespace zbx
