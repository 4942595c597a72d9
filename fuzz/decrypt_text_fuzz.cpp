// Any text as a cipher text: decryption must stay inside its buffers and give
// at most one byte per digit pair, with no zero byte; and the input bytes
// themselves, up to their first zero byte, must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/text/text_cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  std::size_t key_length = data[0] % 80;  // beyond the 72 bytes the schedule reads too
  if (key_length > size - 1) key_length = size - 1;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  zbx::RtString key(bytes, static_cast<std::int32_t>(key_length));
  zbx::RtString cipher(bytes + key_length, static_cast<std::int32_t>(size - 1 - key_length));
  zbx::RtString plain;
  zbx::decrypt_text(plain, key, cipher);
  if (plain.length() > cipher.length() / 2) std::abort();
  if (static_cast<std::int32_t>(std::strlen(plain.c_str())) != plain.length()) std::abort();
  zbx::RtString text(cipher.c_str());  // up to its first zero byte
  zbx::RtString sealed, opened;
  zbx::encrypt_text(sealed, key, text);
  if (sealed.length() != (text.length() + 7) / 8 * 16) std::abort();
  zbx::decrypt_text(opened, key, sealed);
  if (opened.length() != text.length() || std::memcmp(opened.c_str(), text.c_str(), text.length()) != 0) {
    std::abort();
  }
  return 0;
}
